#include "platform/displays/QtDisplayList.h"

#include <QCursor>
#include <QGuiApplication>
#include <QScreen>

namespace vimsel::platform {

std::vector<DisplayList::Display> QtDisplayList::displays()
{
    std::vector<Display> out;
    const QList<QScreen*> screens = QGuiApplication::screens();
    const QScreen* primary = QGuiApplication::primaryScreen();
    for (const QScreen* screen : screens) {
        Display display;
        display.name = screen->name();
        if (!m_ids.contains(display.name))
            m_ids.insert(display.name, quint32(m_ids.size() + 1));
        display.id = m_ids.value(display.name);
        display.bounds = screen->geometry();
        display.builtIn = isBuiltInName(display.name);
        display.main = screen == primary;
        if (display.main)
            out.insert(out.begin(), display);
        else
            out.push_back(display);
    }
    return out;
}

std::optional<QPoint> QtDisplayList::pointer()
{
    if (QGuiApplication::screens().isEmpty())
        return std::nullopt;
    return QCursor::pos();
}

} // namespace vimsel::platform
