#include "OuterKeyboard.h"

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

} // namespace vimsel::test
