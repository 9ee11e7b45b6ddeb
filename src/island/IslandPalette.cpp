#include "island/IslandPalette.h"

#include "kit/BrandFonts.h"

#include <QGuiApplication>
#include <QPalette>

namespace vimsel {

IslandPalette::IslandPalette(QObject* parent)
    : QObject(parent)
{
}

bool IslandPalette::dark() const
{
    // The desktop's window colour tells the appearance.
    return qGuiApp && QGuiApplication::palette().color(QPalette::Window).lightnessF() < 0.5;
}

QString IslandPalette::family()
{
    return QString::fromLatin1(interfaceFamily);
}

QColor IslandPalette::named(const QString& name) const
{
    if (name == QLatin1String("white"))
        return white();
    if (name == QLatin1String("mint"))
        return mint();
    if (name == QLatin1String("butter"))
        return butter();
    if (name == QLatin1String("orange"))
        return orange();
    if (name == QLatin1String("softText"))
        return softText();
    return dimText();
}

} // namespace vimsel
