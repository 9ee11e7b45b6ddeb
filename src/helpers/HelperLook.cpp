/*
 * Converts between a helper's stored symbol and its look, and supplies the colours and ring
 * measures for drawing it. fromSymbol() reads the "look:" form that symbol() writes, and otherwise
 * searches the name for keywords and takes the pastel from pastelOf(). The avatar and ring
 * functions are plain calculations on their arguments, and nothing here keeps state beyond
 * constant tables.
 */
#include "helpers/HelperLook.h"

#include "kit/Graphemes.h"

#include <utility>

namespace vimsel {

namespace {

// The keywords of older symbol names, in the order they are tried.
const QList<std::pair<const char*, HelperGlyph>>& keywords()
{
    using G = HelperGlyph;
    // The first keyword found wins, so order matters: "doc.text.magnifyingglass" gives the
    // magnifier because that keyword stands before "doc" and "text". A longer keyword added after
    // a shorter one it contains would never be reached.
    static const QList<std::pair<const char*, HelperGlyph>> list{
        {"pencil", G::pencil},       {"highlighter", G::pencil},    {"signature", G::pencil},
        {"magnifyingglass", G::magnifier}, {"binoculars", G::magnifier}, {"eye", G::magnifier},
        {"scope", G::magnifier},     {"calendar", G::calendar},     {"envelope", G::envelope},
        {"paperplane", G::envelope}, {"tray", G::envelope},         {"mail", G::envelope},
        {"chart", G::chart},         {"doc", G::document},          {"newspaper", G::document},
        {"book", G::document},       {"text", G::document},         {"list", G::document},
        {"globe", G::globe},         {"network", G::globe},         {"map", G::globe},
        {"airplane", G::globe},      {"clock", G::clock},           {"timer", G::clock},
        {"alarm", G::clock},         {"hourglass", G::clock},       {"star", G::star},
        {"sparkle", G::star},        {"wand", G::star},             {"lightbulb", G::star},
        {"folder", G::folder},       {"archivebox", G::folder},     {"person", G::person},
        {"figure", G::person},       {"bubble", G::person},         {"hammer", G::blocks},
        {"wrench", G::blocks},       {"cube", G::blocks},           {"square.stack", G::blocks},
        {"shippingbox", G::blocks},  {"puzzlepiece", G::blocks},    {"gearshape", G::blocks},
        {"building", G::blocks},
    };
    return list;
}

const QColor accentOrange(255, 106, 43);

} // namespace

QString HelperLook::symbol() const
{
    return QStringLiteral("look:") + rawValue(glyph) + u':' + rawValue(pastel);
}

HelperLook HelperLook::fromSymbol(const QString& symbol)
{
    // Lower case matches both the keywords and the raw names, so " Look:Star:Mint " reads as star
    // on mint.
    const QString s = Graphemes::left(symbol.trimmed().toLower(), 80);
    if (s.startsWith(QLatin1String("look:"))) {
        const QStringList pieces = s.mid(5).split(u':', Qt::SkipEmptyParts);
        // Exactly a glyph and a pastel are needed. "look:star" has one piece and gives the default
        // look; it is not tried against the keywords.
        if (pieces.size() != 2)
            return {};
        const std::optional<HelperGlyph> glyph = fromRaw<HelperGlyph>(pieces[0]);
        const std::optional<HelperPastel> pastel = fromRaw<HelperPastel>(pieces[1]);
        // One unknown name drops the other too, so a look is never half stored and half default.
        if (!glyph || !pastel)
            return {};
        return {*glyph, *pastel};
    }
    for (const auto& [keyword, glyph] : keywords()) {
        // Matches anywhere in the name, not just at its start or at a dot.
        if (s.contains(QLatin1String(keyword)))
            return {glyph, pastelOf(glyph)};
    }
    return {};
}

HelperPastel HelperLook::pastelOf(HelperGlyph glyph)
{
    using G = HelperGlyph;
    using P = HelperPastel;
    switch (glyph) {
    case G::magnifier:
    case G::envelope:
    case G::globe:
        return P::sky;
    case G::blocks:
    case G::chart:
    case G::star:
        return P::butter;
    case G::pencil:
    case G::document:
    case G::folder:
        return P::mint;
    case G::calendar:
    case G::clock:
    case G::person:
        return P::peach;
    }
    // Reached only by a value outside the enum; sky is also the default look's pastel.
    return P::sky;
}

QColor HelperLook::fill(HelperPastel pastel)
{
    switch (pastel) {
    case HelperPastel::sky:
        return {220, 239, 251};
    case HelperPastel::butter:
        return {255, 232, 138};
    case HelperPastel::mint:
        return {207, 242, 221};
    case HelperPastel::peach:
        return {255, 217, 199};
    }
    return {};
}

QColor HelperLook::edge(HelperPastel pastel)
{
    switch (pastel) {
    case HelperPastel::sky:
        return {197, 226, 245};
    case HelperPastel::butter:
        return {225, 217, 166};
    case HelperPastel::mint:
        return {191, 230, 207};
    case HelperPastel::peach:
        // Peach has no edge colour of its own, so its edge does not stand out from the disc.
        return fill(pastel);
    }
    return {};
}

QColor HelperLook::ink(HelperPastel pastel)
{
    switch (pastel) {
    case HelperPastel::sky:
        return {31, 95, 143};
    case HelperPastel::butter:
        return {122, 91, 0};
    case HelperPastel::mint:
        return {24, 112, 63};
    case HelperPastel::peach:
        return {154, 63, 18};
    }
    return {};
}

HelperAvatarGeometry HelperAvatarGeometry::of(double size, bool working)
{
    // A working avatar grows to make room for the ring, while the disc keeps its size. For a disc
    // of 32 the frame is 44, the ring's diameter 40 and its width 3. At rest the frame is the disc
    // and the ring measures are 0.
    const double outer = working ? size * 1.375 : size;
    if (!working)
        return {outer, 0, 0};
    return {outer, outer * 40 / 44, outer * 3 / 44};
}

QList<HelperRingSegment> HelperRingSegment::of(int done, int total, bool onDark)
{
    // Fewer than two steps, even none, give one unbroken ring; longer checklists stop at 12
    // segments.
    const int segments = total < 2 ? 1 : std::min(total, maxSegments);
    const double gap = total < 2 ? 0 : gapFraction;
    QColor track = onDark ? QColor(255, 255, 255) : QColor(22, 22, 29);
    track.setAlphaF(onDark ? 0.25f : 0.18f);
    QColor half = accentOrange;
    half.setAlphaF(0.5f);
    QList<HelperRingSegment> out;
    for (int i = 0; i < segments; ++i) {
        // Steps before done are full orange, the one at done is half transparent as the current
        // step, and later ones show the track.
        const QColor color = i < done ? accentOrange : i == done ? half : track;
        // Half the gap comes off each end, so the space at 12 o'clock is as wide as the others.
        // With 4 steps the first segment runs from about 0.024 to 0.226.
        out.append({double(i) / segments + gap / 2, double(i + 1) / segments - gap / 2, color});
    }
    return out;
}

} // namespace vimsel
