#include "sketches/engine/SketchOptionReader.h"

#include "sketches/engine/ScriptValues.h"

#include <algorithm>
#include <cmath>

namespace vimsel {

using namespace ScriptValues;

std::optional<SketchShape> SketchOptionReader::readShape(const QString& kind, const QJSValue& options)
{
    if (kind == u"box")
        return readBox(options);
    if (kind == u"sphere") {
        const std::optional<float> r = required(options, QStringLiteral("r"), kind, QStringLiteral("r must be a finite number"),
                                                QStringLiteral("sphere radius"), 0.001f, 20);
        if (!r)
            return std::nullopt;
        return SketchShape{SketchShape::Sphere{*r}};
    }
    if (kind == u"capsule")
        return readCapsule(options);
    if (kind == u"cylinder" || kind == u"cone")
        return readCylinder(options, kind);
    if (kind == u"torus")
        return readTorus(options);
    if (kind == u"gear")
        return readGear(options);
    if (kind == u"spring")
        return readSpring(options);
    if (kind == u"blob")
        return readBlob(options);
    if (kind == u"tube")
        return readTube(options);
    if (kind == u"arrow")
        return readArrow(options);
    if (kind == u"lathe")
        return readLathe(options);
    if (kind == u"extrude")
        return readExtrude(options);
    if (kind == u"inflate")
        return readInflate(options);
    return skip(kind, QStringLiteral("unknown shape"));
}

std::optional<float> SketchOptionReader::required(const QJSValue& options, const QString& name, const QString& kind,
                                                  const QString& usage, const QString& label, float low, float high)
{
    const std::optional<float> value = finiteNumber(options.property(name));
    if (!value)
        return skip(kind, usage);
    return clamped(label, *value, low, high);
}

std::optional<float> SketchOptionReader::optional(const QJSValue& options, const QString& name, const QString& label,
                                                  float fallback, float low, float high)
{
    const QJSValue value = options.property(name);
    if (isAbsent(value))
        return fallback;
    const std::optional<float> number = finiteNumber(value);
    if (!number) {
        m_services.warn(label + QStringLiteral(" must be a finite number; the part was skipped."));
        return std::nullopt;
    }
    return clamped(label, *number, low, high);
}

std::optional<SketchEnds> SketchOptionReader::readEnds(const QJSValue& options, bool quiet)
{
    const auto hold = [&](const QString& label, Float3 value) {
        if (!quiet)
            return clamped(label, value, -50, 50);
        return Float3{std::clamp(value.x, -50.0f, 50.0f), std::clamp(value.y, -50.0f, 50.0f),
                      std::clamp(value.z, -50.0f, 50.0f)};
    };
    const QJSValue fromValue = options.property(QStringLiteral("from"));
    const QJSValue toValue = options.property(QStringLiteral("to"));
    if (isAbsent(fromValue) || isAbsent(toValue))
        return std::nullopt;
    const std::optional<Float3> from = vector3(fromValue);
    if (!from)
        return std::nullopt;
    const Float3 heldFrom = hold(QStringLiteral("from"), *from);
    const std::optional<Float3> to = vector3(toValue);
    if (!to)
        return std::nullopt;
    const Float3 heldTo = hold(QStringLiteral("to"), *to);
    const float distance = (heldFrom - heldTo).length();
    if (!std::isfinite(distance) || !(distance > 0.001f))
        return std::nullopt;
    return SketchEnds{heldFrom, heldTo, distance};
}

std::optional<SketchShape> SketchOptionReader::readBox(const QJSValue& options)
{
    const QString kind = QStringLiteral("box");
    const std::optional<Float3> size = vector3(options.property(QStringLiteral("size")));
    if (!size)
        return skip(kind, QStringLiteral("size must be [width,height,depth]"));
    const Float3 held = clamped(QStringLiteral("box size"), *size, 0.001f, 20);
    const float smallest = std::fmin(held.x, std::fmin(held.y, held.z));
    const std::optional<float> round =
        optional(options, QStringLiteral("round"), QStringLiteral("box round"), 0.08f * smallest, 0, smallest / 2);
    if (!round)
        return std::nullopt;
    return SketchShape{SketchShape::Box{held, *round}};
}

std::optional<SketchShape> SketchOptionReader::readCapsule(const QJSValue& options)
{
    const QString kind = QStringLiteral("capsule");
    std::optional<float> r = required(options, QStringLiteral("r"), kind, QStringLiteral("r must be a finite number"),
                                      QStringLiteral("capsule radius"), 0.001f, 20);
    if (!r)
        return std::nullopt;
    float h = 0;
    if (const std::optional<SketchEnds> ends = readEnds(options)) {
        if (ends->distance > 20)
            return skip(kind, QStringLiteral("from and to are more than 20 units apart"));
        h = ends->distance;
        r = std::fmin(*r, ends->distance / 2);
    } else {
        const std::optional<float> height =
            required(options, QStringLiteral("h"), kind, QStringLiteral("h (or from and to) must be finite numbers"),
                     QStringLiteral("capsule height"), 0.001f, 20);
        if (!height)
            return std::nullopt;
        h = *height;
    }
    return SketchShape{SketchShape::Capsule{*r, h}};
}

std::optional<SketchShape> SketchOptionReader::readCylinder(const QJSValue& options, const QString& kind)
{
    const std::optional<float> r = required(options, QStringLiteral("r"), kind, QStringLiteral("r must be a finite number"),
                                            kind + QStringLiteral(" radius"), 0.001f, 20);
    if (!r)
        return std::nullopt;
    float h = 0;
    if (const std::optional<SketchEnds> ends = readEnds(options)) {
        if (ends->distance > 20)
            return skip(kind, QStringLiteral("from and to are more than 20 units apart"));
        h = ends->distance;
    } else {
        const std::optional<float> height =
            required(options, QStringLiteral("h"), kind, QStringLiteral("h (or from and to) must be finite numbers"),
                     kind + QStringLiteral(" height"), 0.001f, 20);
        if (!height)
            return std::nullopt;
        h = *height;
    }
    float r2 = 0;
    if (kind == u"cylinder") {
        const std::optional<float> top =
            optional(options, QStringLiteral("r2"), QStringLiteral("cylinder top radius"), *r, 0, 20);
        if (!top)
            return std::nullopt;
        r2 = *top;
    }
    const std::optional<float> innerRead =
        optional(options, QStringLiteral("inner"), kind + QStringLiteral(" inner radius"), 0, 0, 20);
    if (!innerRead)
        return std::nullopt;
    const QString roundLabel = kind + QStringLiteral(" edge round");
    const QJSValue roundValue = options.property(QStringLiteral("round"));
    std::optional<float> roundRead;
    if (!isAbsent(roundValue)) {
        roundRead = finiteNumber(roundValue);
        if (!roundRead) {
            m_services.warn(roundLabel + QStringLiteral(" must be a finite number; the part was skipped."));
            return std::nullopt;
        }
    }
    const float narrow = r2 > 0 && r2 < *r ? r2 : *r;
    const float inner = r2 <= 0 ? 0 : std::fmin(*innerRead, 0.9f * narrow);
    const float wall = std::fmin(h, narrow - inner);
    const float round = roundRead ? std::fmin(clamped(roundLabel, *roundRead, 0, 20), 0.45f * wall) : 0.06f * wall;
    return SketchShape{SketchShape::Cylinder{*r, r2, h, inner, round}};
}

std::optional<std::vector<float>> SketchOptionReader::requiredAll(const QJSValue& options, const QString& kind,
                                                                  const QString& usage,
                                                                  std::initializer_list<Required> numbers)
{
    std::vector<float> values;
    for (const Required& number : numbers) {
        const std::optional<float> value = required(options, QLatin1String(number.name), kind, usage,
                                                    QLatin1String(number.label), number.low, number.high);
        if (!value)
            return std::nullopt;
        values.push_back(*value);
    }
    return values;
}

std::optional<SketchShape> SketchOptionReader::readTorus(const QJSValue& options)
{
    const std::optional<std::vector<float>> v =
        requiredAll(options, QStringLiteral("torus"), QStringLiteral("ring and pipe must be finite numbers"),
                    {{"ring", "torus ring", 0.001f, 20}, {"pipe", "torus pipe", 0.001f, 20}});
    if (!v)
        return std::nullopt;
    const float ring = (*v)[0], pipe = (*v)[1];
    return SketchShape{SketchShape::Torus{ring, std::fmin(pipe, ring)}};
}

std::optional<SketchShape> SketchOptionReader::readGear(const QJSValue& options)
{
    const QString kind = QStringLiteral("gear");
    const QString usage = QStringLiteral("r, teeth and h must be finite numbers");
    const std::optional<std::vector<float>> v =
        requiredAll(options, kind, usage,
                    {{"r", "gear radius", 0.001f, 20}, {"teeth", "gear teeth", 6, 80}, {"h", "gear height", 0.001f, 20}});
    if (!v)
        return std::nullopt;
    const float r = (*v)[0], teeth = (*v)[1], h = (*v)[2];
    const std::optional<float> hole = optional(options, QStringLiteral("hole"), QStringLiteral("gear hole"), 0, 0, 20);
    if (!hole)
        return skip(kind, usage);
    if (!(*hole < 0.9f * r))
        return skip(kind, QStringLiteral("hole must be smaller than the gear"));
    return SketchShape{SketchShape::Gear{r, int(std::round(teeth)), h, *hole}};
}

std::optional<SketchShape> SketchOptionReader::readSpring(const QJSValue& options)
{
    const std::optional<std::vector<float>> v =
        requiredAll(options, QStringLiteral("spring"), QStringLiteral("r, coils, h and wire must be finite numbers"),
                    {{"r", "spring radius", 0.001f, 20},
                     {"coils", "spring coils", 0.1f, 40},
                     {"h", "spring height", 0.001f, 20},
                     {"wire", "spring wire", 0.001f, 20}});
    if (!v)
        return std::nullopt;
    const float r = (*v)[0], coils = (*v)[1], h = (*v)[2], wire = (*v)[3];
    return SketchShape{SketchShape::Spring{r, coils, h, std::fmin(wire, r)}};
}

} // namespace vimsel
