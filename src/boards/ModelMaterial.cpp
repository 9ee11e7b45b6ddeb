#include "boards/ModelMaterial.h"

#include "boards/BoardColors.h"

#include <algorithm>
#include <cmath>

namespace vimsel {

namespace {

float fourDecimals(double value)
{
    return float(std::round(value * 10000) / 10000);
}

bool among(const QString& word, std::initializer_list<const char*> words)
{
    return std::any_of(words.begin(), words.end(), [&](const char* w) { return word == QLatin1String(w); });
}

QColor blended(const QColor& from, const QColor& to, double share)
{
    const QColor a = from.toRgb();
    return QColor::fromRgbF(float(a.redF() + (to.redF() - a.redF()) * share),
                            float(a.greenF() + (to.greenF() - a.greenF()) * share),
                            float(a.blueF() + (to.blueF() - a.blueF()) * share), a.alphaF());
}

} // namespace

float ModelMaterial::linear(double c)
{
    return float(c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4));
}

QColor ModelMaterial::baseColor(const QString& color)
{
    const std::optional<QColor> hex = BoardColors::hexColor(color);
    return BoardColors::withoutPurple(hex ? *hex : BoardColors::modelColor(color));
}

ModelMaterial ModelMaterial::make(const QString& word, const QString& color,
                                  const std::optional<SketchPattern>& pattern)
{
    ModelMaterial m;
    const QColor base = baseColor(color);
    m.diffuse = base;
    const QString w = word.toLower();
    if (among(w, {"fur", "soft", "fabric", "cloth", "felt"})) {
        m.roughness = 0.9f;
    } else if (among(w, {"skin", "matte", "clay"})) {
        m.roughness = 0.65f;
    } else if (among(w, {"rubber", "tyre", "tire"})) {
        m.roughness = 0.85f;
        m.diffuse = blended(base, Qt::black, 0.2);
    } else if (w == QLatin1String("wood")) {
        m.roughness = 0.7f;
    } else if (w == QLatin1String("plastic")) {
        m.roughness = 0.4f;
        m.clearcoat = 0.25f;
        m.clearcoatRoughness = 0.22f;
    } else if (among(w, {"gloss", "paint", "ceramic", "eye", "lacquer"})) {
        m.roughness = 0.2f;
        m.clearcoat = 0.8f;
        m.clearcoatRoughness = 0.05f;
    } else if (among(w, {"metal", "steel", "iron", "aluminium", "aluminum", "alu"})) {
        m.roughness = 0.3f;
        m.metalness = 1;
    } else if (among(w, {"chrome", "mirror"})) {
        m.roughness = 0.06f;
        m.metalness = 1;
    } else if (among(w, {"gold", "brass", "copper", "bronze"})) {
        m.roughness = 0.22f;
        m.metalness = 1;
    } else if (among(w, {"glass", "water", "crystal", "ice"})) {
        m.roughness = 0.08f;
        m.diffuse = blended(base, Qt::white, 0.35);
        m.opacity = 0.13f;
        m.glass = true;
    } else if (among(w, {"glow", "light", "neon", "fire", "screen"})) {
        m.roughness = 0.4f;
        m.emission = base;
        m.emissionIntensity = 1.6f;
    }

    if (pattern) {
        const std::optional<QColor> hex = BoardColors::hexColor(pattern->color);
        const QColor ink = BoardColors::withoutPurple(hex ? *hex : QColor::fromRgbF(0.11f, 0.09f, 0.08f)).toRgb();
        Pattern p;
        p.kind = pattern->kind;
        p.ink = {fourDecimals(linear(ink.redF())), fourDecimals(linear(ink.greenF())),
                 fourDecimals(linear(ink.blueF()))};
        p.scale = fourDecimals(pattern->scale);
        p.amount = fourDecimals(pattern->amount);
        p.a = std::clamp(pattern->axis, 0, 2);
        p.b = (p.a + 1) % 3;
        p.c = (p.a + 2) % 3;
        m.pattern = p;
    }
    return m;
}

int ModelMaterial::shaderKind(SketchPattern::Kind kind)
{
    switch (kind) {
    case SketchPattern::Kind::Stripes:
        return 0;
    case SketchPattern::Kind::Bands:
    case SketchPattern::Kind::Rings:
        return 1;
    case SketchPattern::Kind::Spots:
        return 2;
    case SketchPattern::Kind::Checker:
        return 3;
    }
    return 1;
}

} // namespace vimsel
