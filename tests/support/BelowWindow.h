#pragma once

#include "XServer.h"

#include <QBackingStore>
#include <QColor>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QTest>
#include <QWindow>

#include <cstdlib>

namespace vimsel::test {

// A focused, managed window of one colour under an overlay, that counts
// the presses it gets: left presses, and right ones as marks.
class BelowWindow : public QWindow {
public:
    explicit BelowWindow(QColor color) : m_color(color), m_store(this) {}
    int presses = 0;
    int marks = 0;

protected:
    void exposeEvent(QExposeEvent*) override
    {
        if (!isExposed())
            return;
        const QRect area(QPoint(), size());
        m_store.resize(size());
        m_store.beginPaint(area);
        QPainter painter(m_store.paintDevice());
        painter.fillRect(area, m_color);
        painter.end();
        m_store.endPaint();
        m_store.flush(area);
    }
    void mousePressEvent(QMouseEvent* event) override { ++(event->button() == Qt::RightButton ? marks : presses); }

private:
    QColor m_color;
    QBackingStore m_store;
};

// One pixel of the screen as the X server holds it.
inline QColor screenPixel(QPoint at)
{
    return QGuiApplication::primaryScreen()->grabWindow(0, at.x(), at.y(), 1, 1).toImage().pixelColor(0, 0);
}

inline bool nearColor(QColor a, QColor b, int tolerance)
{
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance
        && std::abs(a.blue() - b.blue()) <= tolerance;
}

// A left click at a point of the screen, through xdotool on the server.
inline void clickAt(XServer& server, QPoint at)
{
    server.run(QStringLiteral("xdotool"), {QStringLiteral("mousemove"), QString::number(at.x()),
                                           QString::number(at.y()), QStringLiteral("click"), QStringLiteral("1")});
}

// Whether every click posted before has been delivered: a right click at
// `at`, a point where `below` shows, reaches it after them.
inline bool clicksDelivered(XServer& server, BelowWindow& below, QPoint at)
{
    const int before = below.marks;
    server.run(QStringLiteral("xdotool"), {QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y()),
                                           QStringLiteral("click"), QStringLiteral("3")});
    return QTest::qWaitFor([&] { return below.marks > before; }, 20000);
}

inline QByteArray activeWindow(XServer& server)
{
    return server.run(QStringLiteral("xdotool"), {QStringLiteral("getactivewindow")}).trimmed();
}

} // namespace vimsel::test
