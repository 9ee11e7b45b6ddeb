/*
 * Looks up colours by exact, case-sensitive name and supplies the font family.
 */
#include "island/IslandPalette.h"

#include "kit/BrandFonts.h"

namespace vimsel {

QString IslandPalette::family()
{
    return QString::fromLatin1(interfaceFamily);
}

QColor IslandPalette::named(const QString& name) const
{
    // Just these five names have a branch; "cyan", for example, falls through to dim text until
    // one is added.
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
