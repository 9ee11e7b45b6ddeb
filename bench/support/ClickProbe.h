#pragma once

// How long a click of another window of the process waits while something
// else happens on the GUI thread: a thread of its own clicks a small window
// through XTest on its own X connection, one click at a time, and times each
// from its post to the window's press handler. The GUI thread cannot post
// them, so a GUI thread that waits is seen however long it waits.

#include <QBackingStore>
#include <QByteArray>
#include <QPainter>
#include <QWindow>

#include <atomic>
#include <ctime>
#include <thread>

struct _XDisplay;

namespace vimsel::bench {

inline qint64 monotonicNs()
{
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return qint64(t.tv_sec) * 1'000'000'000 + t.tv_nsec;
}

// A plain window of the process, painted once, that notes when its
// presses are handled.
class ClickTarget final : public QWindow {
public:
    ClickTarget() : m_store(this)
    {
        setFlags(Qt::FramelessWindowHint | Qt::X11BypassWindowManagerHint);
    }
    std::atomic<int> presses{0};
    std::atomic<qint64> lastPressNs{0};

protected:
    void exposeEvent(QExposeEvent*) override
    {
        if (!isExposed())
            return;
        const QRect area(QPoint(), size());
        m_store.resize(size());
        m_store.beginPaint(area);
        QPainter painter(m_store.paintDevice());
        painter.fillRect(area, QColor(0x33, 0x66, 0x99));
        painter.end();
        m_store.endPaint();
        m_store.flush(area);
    }
    void mousePressEvent(QMouseEvent*) override
    {
        lastPressNs = monotonicNs();
        ++presses;
    }

private:
    QBackingStore m_store;
};

// Clicks `target` at `at` (global) every `periodMs` until stopped, the next
// click once the last was answered; the longest wait in milliseconds.
class ClickProbe {
public:
    ClickProbe(ClickTarget& target, QPoint at, int periodMs = 20) : m_target(target), m_at(at), m_period(periodMs) {}
    ~ClickProbe() { stop(); }

    // False without an X connection.
    bool start(const QByteArray& display);
    void stop();
    double longestMs() const { return double(m_longestNs.load()) / 1e6; }
    int answered() const { return m_answered.load(); }

private:
    void run();

    ClickTarget& m_target;
    QPoint m_at;
    int m_period;
    _XDisplay* m_display = nullptr;
    std::thread m_thread;
    std::atomic<bool> m_running{false};
    std::atomic<qint64> m_longestNs{0};
    std::atomic<int> m_answered{0};
};

} // namespace vimsel::bench
