#include "RawKeyTimes.h"

#include <QTest>

#include <X11/Xlib.h>
#include <X11/extensions/XInput2.h>

namespace vimsel::test {

RawKeyTimes::RawKeyTimes(const QByteArray& display)
    : m_display(XOpenDisplay(display.constData()))
{
    int event = 0;
    int error = 0;
    if (!m_display || !XQueryExtension(m_display, "XInputExtension", &m_opcode, &event, &error))
        return;
    int devices = 0;
    if (XIDeviceInfo* info = XIQueryDevice(m_display, XIAllDevices, &devices)) {
        for (int i = 0; i < devices; ++i) {
            if (QByteArray(info[i].name).contains("XTEST"))
                m_synthetic.append(info[i].deviceid);
        }
        XIFreeDeviceInfo(info);
    }
    unsigned char bits[XIMaskLen(XI_LASTEVENT)] = {};
    XISetMask(bits, XI_RawKeyPress);
    XISetMask(bits, XI_RawKeyRelease);
    XIEventMask mask{XIAllMasterDevices, int(sizeof bits), bits};
    XISelectEvents(m_display, DefaultRootWindow(m_display), &mask, 1);
    XSync(m_display, False);
}

RawKeyTimes::~RawKeyTimes()
{
    if (m_display)
        XCloseDisplay(m_display);
}

QList<unsigned long> RawKeyTimes::take(unsigned keycode, int count)
{
    const bool arrived = QTest::qWaitFor([&] { return read(), timesOf(keycode).size() >= count; }, 30000);
    return arrived ? timesOf(keycode).mid(0, count) : QList<unsigned long>();
}

qsizetype RawKeyTimes::count(unsigned keycode)
{
    XSync(m_display, False);
    read();
    return timesOf(keycode).size();
}

void RawKeyTimes::read()
{
    while (XPending(m_display)) {
        XEvent event;
        XNextEvent(m_display, &event);
        XGenericEventCookie* cookie = &event.xcookie;
        if (cookie->type != GenericEvent || cookie->extension != m_opcode || !XGetEventData(m_display, cookie))
            continue;
        const auto* raw = static_cast<const XIRawEvent*>(cookie->data);
        if (!m_synthetic.contains(raw->sourceid))
            m_seen.append({unsigned(raw->detail), raw->time});
        XFreeEventData(m_display, cookie);
    }
}

QList<unsigned long> RawKeyTimes::timesOf(unsigned keycode) const
{
    QList<unsigned long> times;
    for (const auto& [key, time] : m_seen) {
        if (key == keycode)
            times.append(time);
    }
    return times;
}

} // namespace vimsel::test
