#include "app/views/WindowLook.h"

#include "kit/Palette.h"

namespace vimsel {

WindowLook::WindowLook(bool dark, QObject* parent)
    : QObject(parent)
    , m_dark(dark)
{
}

QColor WindowLook::background() const
{
    return Palette::color(Palette::Name::page, m_dark);
}

} // namespace vimsel
