#pragma once

#include "boards/api/SketchPattern.h"

#include <QColor>
#include <QString>
#include <QVector3D>

#include <optional>

namespace vimsel {

// The look of one model or sketch part: a physically based surface from a
// material word and a colour text, and optionally a second colour painted
// in a pattern that follows the part's own coordinates. Plain data, made on
// any thread; the scene's materials read it on the GUI thread.
struct ModelMaterial {
    // The pattern as its shader takes it: numbers rounded to four decimals.
    struct Pattern {
        SketchPattern::Kind kind = SketchPattern::Kind::Stripes;
        QVector3D ink;  // linear red, green, blue
        float scale = 1;
        float amount = 0;
        int a = 0;  // the axis of U, then the other two in turn
        int b = 1;
        int c = 2;

        bool operator==(const Pattern&) const = default;
    };

    QColor diffuse;
    float opacity = 1;
    float roughness = 0.48f;
    float metalness = 0;
    float clearcoat = 0;
    float clearcoatRoughness = 0;
    bool glass = false;
    QColor emission;  // invalid: none
    float emissionIntensity = 0;
    std::optional<Pattern> pattern;

    bool operator==(const ModelMaterial&) const = default;

    static ModelMaterial make(const QString& word, const QString& color,
                              const std::optional<SketchPattern>& pattern = std::nullopt);
    // The part's colour: a hex colour, else a colour word, never purple.
    static QColor baseColor(const QString& color);
    // A colour component made linear by the sRGB transfer function.
    static float linear(double component);
    // The pattern shader's mask for a kind: bands and rings share one.
    static int shaderKind(SketchPattern::Kind kind);
};

} // namespace vimsel
