/*
 * Maps ink theme names to fixed colours, with separate tables for the cursor's shades and for the
 * pen. The two group names differently: ocean and sky share cursor shades but have their own pen
 * colours.
 */
#include "screen/InkPalette.h"

namespace vimsel {

PenPalette penPalette(const QString& name)
{
    if (name == QLatin1String("ocean") || name == QLatin1String("sky"))
        return {{31, 79, 214}, {74, 125, 255}, {147, 179, 255}};
    if (name == QLatin1String("mint"))
        return {{19, 137, 90}, {45, 184, 121}, {134, 224, 181}};
    if (name == QLatin1String("ember") || name == QLatin1String("rose"))
        return {{221, 150, 15}, {255, 194, 61}, {255, 224, 143}};
    // "mono" lands here too, as it has no cursor shades of its own.
    return {{217, 71, 14}, inkColor::auroraFill, {255, 162, 115}};
}

PenColors penColors(const QString& name)
{
    if (name == QLatin1String("ocean"))
        return {{74, 125, 255}, {74, 125, 255}};
    if (name == QLatin1String("ember") || name == QLatin1String("rose"))
        return {{122, 91, 0}, {122, 91, 0}};
    if (name == QLatin1String("mint"))
        return {{24, 112, 63}, {24, 112, 63}};
    if (name == QLatin1String("sky"))
        return {{31, 95, 143}, {31, 95, 143}};
    if (name == QLatin1String("mono"))
        return {{63, 63, 73}, {63, 63, 73}};
    // Only the default has an ink that differs from its fill.
    return {inkColor::auroraInk, inkColor::auroraFill};
}

} // namespace vimsel
