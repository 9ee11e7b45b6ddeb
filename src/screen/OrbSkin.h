#pragma once

#include <QList>
#include <QPointF>
#include <QString>

namespace vimsel {

// The looks of the cursor's body and the sizes that go with them.
enum class OrbSkinKind { arrow, orb, ring, caret, comet, pointer };

struct OrbSkin {
    OrbSkinKind kind = OrbSkinKind::arrow;
    bool large = false;

    // "orb", "ring", "spark" or "caret", "comet", "pointer"; anything else
    // (other letter cases too) is the arrow.
    static OrbSkinKind named(const QString& name);
    static QString name(OrbSkinKind kind);

    bool glassArrow() const { return kind == OrbSkinKind::arrow || kind == OrbSkinKind::comet; }
    // The base diameter.
    double size() const;
    // The ring's outer diameter and line width.
    double ringDiameter() const;
    double ringWidth() const;
    double haloRadius() const;
    double pressRingRadius() const;
    // The caret's pill.
    double caretWidth() const { return large ? 9 : 6; }
    double caretHeight() const { return large ? 42 : 28; }
    // The pointer skin's scale.
    double pointerScale() const { return large ? 1.05 : 0.75; }
    double badgeRadius() const { return large ? 9 : 7; }
    double badgeGlyphSide() const { return large ? 18 : 14; }
    // The glass arrow's tip from the body's centre.
    QPointF arrowTipOffset() const;

    struct Ghost {
        double size;
        double lineWidth;
        double opacity;
    };
    QList<Ghost> ghosts() const;

    // Where `fly(to:say:)` puts the body for a rectangle's top-right corner.
    QPointF landing(double maxX, double minY) const;
    // The gap between the body and its bubble.
    double bubbleGap() const;
    // The home point's offset from the pointer.
    QPointF pointerOffset() const;
};

// The flat pointer's seven points at scale 1.
QList<QPointF> pointerPolygon();

} // namespace vimsel
