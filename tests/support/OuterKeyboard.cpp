#include "OuterKeyboard.h"

#include "RawKeyTimes.h"

#include <QThread>

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

namespace vimsel::test {

OuterKeyboard::OuterKeyboard(const QByteArray& display)
    : m_display(XOpenDisplay(display.constData()))
{
    if (m_display) {
        // A held key repeats in the nested server, as on a real keyboard;
        // repeated by the outer one too it would reach the nested server
        // as releases and presses.
        XAutoRepeatOff(m_display);
        XTestFakeMotionEvent(m_display, 0, 200, 200, 0);
        XSync(m_display, False);
    }
}

OuterKeyboard::~OuterKeyboard()
{
    if (m_display)
        XCloseDisplay(m_display);
}

void OuterKeyboard::key(unsigned keycode, bool press, unsigned long delay)
{
    XTestFakeKeyEvent(m_display, keycode, press, delay);
}

void OuterKeyboard::sync()
{
    XSync(m_display, False);
}

bool OuterKeyboard::taps(unsigned keycode, int count, std::chrono::milliseconds every, RawKeyTimes& nested)
{
    const qsizetype before = nested.count(keycode);
    for (int i = 0; i < 2 * count; ++i) {
        key(keycode, i % 2 == 0);
        sync();
        if (nested.take(keycode, int(before) + i + 1).isEmpty())
            return false;
        QThread::msleep(std::chrono::milliseconds(every / 2).count());
    }
    return true;
}

void OuterKeyboard::setOuterRepeat(bool on)
{
    if (on)
        XAutoRepeatOn(m_display);
    else
        XAutoRepeatOff(m_display);
    XSync(m_display, False);
}

} // namespace vimsel::test
