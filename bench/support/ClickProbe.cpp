#include "ClickProbe.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

#include <algorithm>
#include <chrono>

namespace vimsel::bench {

bool ClickProbe::start(const QByteArray& display)
{
    m_display = XOpenDisplay(display.isEmpty() ? nullptr : display.constData());
    if (!m_display)
        return false;
    m_longestNs = 0;
    m_answered = 0;
    m_running = true;
    m_thread = std::thread([this] { run(); });
    return true;
}

void ClickProbe::stop()
{
    m_running = false;
    if (m_thread.joinable())
        m_thread.join();
    if (m_display)
        XCloseDisplay(m_display);
    m_display = nullptr;
}

void ClickProbe::run()
{
    while (m_running) {
        const int before = m_target.presses.load();
        const qint64 posted = monotonicNs();
        XTestFakeMotionEvent(m_display, -1, m_at.x(), m_at.y(), CurrentTime);
        XTestFakeButtonEvent(m_display, 1, True, CurrentTime);
        XTestFakeButtonEvent(m_display, 1, False, CurrentTime);
        XFlush(m_display);
        // An unanswered click counts for as long as it waits.
        while (m_target.presses.load() == before && m_running) {
            m_longestNs = std::max(m_longestNs.load(), monotonicNs() - posted);
            std::this_thread::sleep_for(std::chrono::microseconds(500));
        }
        if (m_target.presses.load() != before) {
            m_longestNs = std::max(m_longestNs.load(), m_target.lastPressNs.load() - posted);
            ++m_answered;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(m_period));
    }
}

} // namespace vimsel::bench
