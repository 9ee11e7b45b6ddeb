/*
 * Packs looks and avatar measures into maps that QML can read, leaving the parsing, colours and
 * arithmetic to HelperLook and HelperAvatarGeometry.
 */
#include "helpers/HelperLooks.h"

#include "helpers/HelperLook.h"

namespace vimsel {

QVariantMap HelperLooks::look(const QString& symbol)
{
    const HelperLook look = HelperLook::fromSymbol(symbol);
    // The glyph goes out as its raw name, the form HelperGlyphItem's glyph property takes. A bad
    // symbol still fills all four keys, as fromSymbol() falls back to a default look.
    return {{QStringLiteral("glyph"), rawValue(look.glyph)},
            {QStringLiteral("fill"), HelperLook::fill(look.pastel)},
            {QStringLiteral("edge"), HelperLook::edge(look.pastel)},
            {QStringLiteral("ink"), HelperLook::ink(look.pastel)}};
}

QVariantMap HelperLooks::avatar(double size, bool working)
{
    const HelperAvatarGeometry geometry = HelperAvatarGeometry::of(size, working);
    return {{QStringLiteral("outer"), geometry.outer},
            {QStringLiteral("ringDiameter"), geometry.ringDiameter},
            {QStringLiteral("ringWidth"), geometry.ringWidth}};
}

} // namespace vimsel
