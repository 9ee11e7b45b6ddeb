/*
 * Turns skin names into kinds and gives the sizes and offsets, in points, that belong to each kind
 * in its small or large form. The results depend on kind and large alone, so they can be asked for
 * in any order. Several numbers are derived from the ring's radius and written out by hand, so
 * changing a diameter means changing halo, press ring, landing and bubble gap with it.
 */
#include "screen/OrbSkin.h"

#include <cmath>

namespace vimsel {

OrbSkinKind OrbSkin::named(const QString& name)
{
    if (name == QLatin1String("orb"))
        return OrbSkinKind::orb;
    if (name == QLatin1String("ring"))
        return OrbSkinKind::ring;
    // Two names share this kind, but name() gives back "caret" for both.
    if (name == QLatin1String("spark") || name == QLatin1String("caret"))
        return OrbSkinKind::caret;
    if (name == QLatin1String("comet"))
        return OrbSkinKind::comet;
    if (name == QLatin1String("pointer"))
        return OrbSkinKind::pointer;
    return OrbSkinKind::arrow;
}

QString OrbSkin::name(OrbSkinKind kind)
{
    switch (kind) {
    case OrbSkinKind::orb: return QStringLiteral("orb");
    case OrbSkinKind::ring: return QStringLiteral("ring");
    case OrbSkinKind::caret: return QStringLiteral("caret");
    case OrbSkinKind::comet: return QStringLiteral("comet");
    case OrbSkinKind::pointer: return QStringLiteral("pointer");
    // Leaves the switch for the shared return, which also serves a value outside the enum.
    case OrbSkinKind::arrow: break;
    }
    return QStringLiteral("arrow");
}

double OrbSkin::size() const
{
    switch (kind) {
    case OrbSkinKind::arrow:
    case OrbSkinKind::comet: return large ? 34 : 23;
    case OrbSkinKind::ring: return 20;
    default: return large ? 34 : 22;
    }
}

double OrbSkin::ringDiameter() const
{
    if (kind == OrbSkinKind::ring)
        return 20;
    if (glassArrow())
        return large ? 34 : 23;
    return large ? 34 : 22;
}

double OrbSkin::ringWidth() const
{
    if (kind == OrbSkinKind::ring)
        return 2;
    return large ? 5 : 4;
}

// The ring's outer radius plus 1, so a 2 point line starts at the ring's edge: 22 / 2 + 1 = 12.
double OrbSkin::haloRadius() const
{
    if (kind == OrbSkinKind::ring)
        return 11;
    if (glassArrow())
        return large ? 18 : 12.5;
    return large ? 18 : 12;
}

// One point inside the ring's outer radius: 34 / 2 - 1 = 16.
double OrbSkin::pressRingRadius() const
{
    if (kind == OrbSkinKind::ring)
        return 9;
    if (glassArrow())
        return large ? 16 : 10.5;
    return large ? 16 : 10;
}

QPointF OrbSkin::arrowTipOffset() const
{
    const double s = size();
    const double p = std::ceil(3 * s / 23);
    // For size 23, p is 3 and t is 4 + 3 - 14 = -7: the tip lies up and left of the centre. The
    // floor matches the one used when drawing the glass.
    const double t = 4 * s / 23 + p - std::floor((s + 2 * p) / 2);
    return {t, t};
}

QList<OrbSkin::Ghost> OrbSkin::ghosts() const
{
    // The tables hold four entries, so the count must not pass 4. Large skins scale the size but
    // not the line width.
    const int count = kind == OrbSkinKind::comet ? 4 : (kind == OrbSkinKind::pointer ? 0 : 3);
    static const double sizes[] = {15, 12, 9, 8};
    static const double widths[] = {3, 3, 2, 2};
    static const double opacities[] = {0.72, 0.5, 0.3, 0.2};
    QList<Ghost> ghosts;
    for (int i = 0; i < count; ++i)
        ghosts.append({sizes[i] * (large ? 1.5 : 1), widths[i], opacities[i]});
    return ghosts;
}

QPointF OrbSkin::landing(double maxX, double minY) const
{
    if (glassArrow()) {
        const QPointF tip = arrowTipOffset();
        // Subtracting the tip's offset puts the tip itself 2 points right of and below the corner.
        // For the small arrow and corner (100, 50) the centre is (109, 59) and the tip (102, 52).
        return {maxX + 2 - tip.x(), minY + 2 - tip.y()};
    }
    if (kind == OrbSkinKind::ring)
        return {maxX + 10, minY - 10};
    const double d = large ? 17 : 11;
    return {maxX + d, minY - d};
}

double OrbSkin::bubbleGap() const
{
    // The ring's outer radius plus 12, as in 11.5 + 12 = 23.5.
    if (glassArrow())
        return large ? 29 : 23.5;
    if (kind == OrbSkinKind::ring)
        return 22;
    return large ? 29 : 23;
}

QPointF OrbSkin::pointerOffset() const
{
    if (!large)
        return {24, 26};
    return glassArrow() ? QPointF(37, 40) : QPointF(30, 32);
}

QList<QPointF> pointerPolygon()
{
    // The tip is at the origin, so scaling leaves it in place.
    return {{0, 0}, {0, 30}, {8, 22.5}, {13.5, 34.5}, {19.5, 31.9}, {14.1, 20.2}, {25.1, 20.2}};
}

} // namespace vimsel
