#include "sketches/engine/SketchOptionReader.h"

#include "kit/Graphemes.h"
#include "sketches/engine/ScriptValues.h"

#include <QRegularExpression>

#include <array>
#include <cmath>

namespace vimsel {

using namespace ScriptValues;

namespace {

const QRegularExpression& hexColor()
{
    static const QRegularExpression pattern(QStringLiteral("^#[0-9a-fA-F]{6}$"),
                                            QRegularExpression::UseUnicodePropertiesOption);
    return pattern;
}

std::optional<int> axisNamed(const QString& text)
{
    const QString lower = text.toLower();
    if (lower == u"x")
        return 0;
    if (lower == u"y")
        return 1;
    if (lower == u"z")
        return 2;
    return std::nullopt;
}

} // namespace

SketchOptionReader::SketchOptionReader(Services services) : m_services(std::move(services)) {}

std::nullopt_t SketchOptionReader::skip(const QString& kind, const QString& reason)
{
    m_services.warn(QStringLiteral("Invalid ") + kind + QStringLiteral(": ") + reason
                    + QStringLiteral("; the part was skipped."));
    return std::nullopt;
}

float SketchOptionReader::clamped(const QString& label, float value, float low, float high)
{
    const float result = std::fmin(std::fmax(value, low), high);
    if (result != value)
        m_services.warn(label + QStringLiteral(" was clamped to a safe range."));
    return result;
}

Float3 SketchOptionReader::clamped(const QString& label, Float3 value, float low, float high)
{
    return {clamped(label, value.x, low, high), clamped(label, value.y, low, high), clamped(label, value.z, low, high)};
}

QString SketchOptionReader::closestMaterial(const QString& lowerCased)
{
    struct Row {
        const char* material;
        std::vector<const char*> keywords;
    };
    static const std::array<Row, 11> table{{
        {"chrome", {"chrome", "polish", "mirror", "silver", "nickel", "stainless"}},
        {"gold", {"gold", "brass", "bronze", "copper"}},
        {"metal", {"metal", "steel", "iron", "alumin", "titanium", "zinc", "tin", "cast", "brushed"}},
        {"glass", {"glass", "crystal", "clear", "transparent", "acrylic", "water", "ice"}},
        {"glow", {"glow", "light", "led", "emissive", "neon", "fire", "flame", "lamp", "screen", "lava"}},
        {"rubber", {"rubber", "tire", "tyre", "silicone", "leather", "foam"}},
        {"wood", {"wood", "oak", "pine", "walnut", "bamboo", "bark", "cork"}},
        {"ceramic", {"ceramic", "porcelain", "clay", "stone", "marble", "concrete", "brick", "bone", "tooth"}},
        {"gloss", {"gloss", "paint", "lacquer", "enamel", "shiny", "wet", "eye", "candy"}},
        {"fur", {"fur", "hair", "wool", "feather", "fleece", "plush"}},
        {"skin", {"skin", "flesh", "organ", "muscle", "tissue"}},
    }};
    for (const Row& row : table) {
        for (const char* keyword : row.keywords) {
            if (lowerCased.contains(QLatin1String(keyword)))
                return QLatin1String(row.material);
        }
    }
    return QStringLiteral("plastic");
}

std::optional<SketchPattern> SketchOptionReader::readPattern(const QJSValue& value, const QString& kind)
{
    const auto ignore = [&](const QString& reason) -> std::nullopt_t {
        m_services.warn(QStringLiteral("Invalid ") + kind + QStringLiteral(" pattern: ") + reason
                        + QStringLiteral("; the pattern was ignored."));
        return std::nullopt;
    };
    if (!isPlainObject(value))
        return ignore(QStringLiteral("expected an object"));
    const std::optional<QString> kindText = stringProperty(QStringLiteral("kind"), value);
    const std::optional<SketchPattern::Kind> patternKind =
        kindText ? SketchPattern::kindNamed(*kindText) : std::nullopt;
    if (!patternKind)
        return ignore(QStringLiteral("kind must be stripes, bands, spots, rings or checker"));
    SketchPattern pattern;
    pattern.kind = *patternKind;
    pattern.color = QStringLiteral("#1c1714");
    const QJSValue color = value.property(QStringLiteral("color"));
    if (!isAbsent(color)) {
        if (!color.isString() || !hexColor().match(color.toString()).hasMatch())
            return ignore(QStringLiteral("color must be #rrggbb"));
        pattern.color = color.toString().toLower();
    }
    pattern.scale = pattern.kind == SketchPattern::Kind::Spots ? 10 : 8;
    const QJSValue scale = value.property(QStringLiteral("scale"));
    if (!isAbsent(scale)) {
        const std::optional<float> number = finiteNumber(scale);
        if (!number)
            return ignore(QStringLiteral("scale must be a finite number"));
        pattern.scale = clamped(QStringLiteral("pattern scale"), *number, 1, 40);
    }
    const QJSValue axis = value.property(QStringLiteral("axis"));
    if (!isAbsent(axis)) {
        const std::optional<int> named = axis.isString() ? axisNamed(axis.toString()) : std::nullopt;
        if (!named)
            return ignore(QStringLiteral("axis must be 'x', 'y' or 'z'"));
        pattern.axis = *named;
    }
    const QJSValue amount = value.property(QStringLiteral("amount"));
    if (!isAbsent(amount)) {
        const std::optional<float> number = finiteNumber(amount);
        if (!number)
            return ignore(QStringLiteral("amount must be a finite number"));
        pattern.amount = clamped(QStringLiteral("pattern amount"), *number, 0, 1);
    }
    return pattern;
}

std::optional<CommonOptions> SketchOptionReader::readCommonOptions(const QJSValue& options, const QString& kind)
{
    CommonOptions common;
    common.name = kind;
    const auto vectorOption = [&](const char* name, const char* reason, const QString& label, float low, float high,
                                  Float3& into) {
        const QJSValue value = options.property(QLatin1String(name));
        if (isAbsent(value))
            return true;
        const std::optional<Float3> vector = vector3(value);
        if (!vector) {
            skip(kind, QLatin1String(reason));
            return false;
        }
        into = clamped(label, *vector, low, high);
        return true;
    };
    if (!vectorOption("at", "at must be [x,y,z]", QStringLiteral("position"), -50, 50, common.at)
        || !vectorOption("turn", "turn must be [x,y,z]", QStringLiteral("rotation"), -36000, 36000, common.turn))
        return std::nullopt;
    const QJSValue scale = options.property(QStringLiteral("scale"));
    if (!isAbsent(scale)) {
        if (const std::optional<float> uniform = finiteNumber(scale)) {
            const float s = clamped(QStringLiteral("scale"), *uniform, 0.01f, 50);
            common.scale = {s, s, s};
        } else if (const std::optional<Float3> vector = vector3(scale)) {
            common.scale = clamped(QStringLiteral("scale"), *vector, 0.01f, 50);
        } else {
            return skip(kind, QStringLiteral("scale must be a number or [x,y,z]"));
        }
    }
    if (!vectorOption("pivot", "pivot must be [x,y,z]", QStringLiteral("pivot"), -50, 50, common.pivot))
        return std::nullopt;

    const QJSValue on = options.property(QStringLiteral("on"));
    if (!isAbsent(on)) {
        const QJSValue id = on.isObject() ? on.property(QStringLiteral("id")) : QJSValue();
        if (!on.isObject() || !id.isNumber())
            return skip(kind, QStringLiteral("on must be another Part"));
        if (!m_services.partExists(id.toInt()))
            return skip(kind, QStringLiteral("on refers to an unknown Part"));
        common.parent = id.toInt();
    }

    const QJSValue material = options.property(QStringLiteral("mat"));
    if (!isAbsent(material)) {
        if (!material.isString())
            return skip(kind, QStringLiteral("mat must be a string"));
        const QString given = material.toString();
        const QString lower = given.toLower();
        static const QStringList names{QStringLiteral("plastic"), QStringLiteral("gloss"), QStringLiteral("rubber"),
                                       QStringLiteral("wood"),    QStringLiteral("ceramic"), QStringLiteral("metal"),
                                       QStringLiteral("chrome"),  QStringLiteral("gold"),  QStringLiteral("glass"),
                                       QStringLiteral("glow"),    QStringLiteral("fur"),   QStringLiteral("skin")};
        if (names.contains(lower)) {
            common.material = lower;
        } else {
            common.material = closestMaterial(lower);
            m_services.warn(kind + QStringLiteral(" mat \"") + Graphemes::left(given, 20)
                            + QStringLiteral("\" isn't one Vimsel has; used ") + common.material + u'.');
        }
    }

    const QJSValue color = options.property(QStringLiteral("color"));
    if (!isAbsent(color)) {
        if (!color.isString())
            return skip(kind, QStringLiteral("color must be a string"));
        if (!hexColor().match(color.toString()).hasMatch())
            return skip(kind, QStringLiteral("color must be #rrggbb"));
        common.color = color.toString().toLower();
    }

    const QJSValue pattern = options.property(QStringLiteral("pattern"));
    if (!isAbsent(pattern))
        common.pattern = readPattern(pattern, kind);

    const QJSValue name = options.property(QStringLiteral("name"));
    if (!isAbsent(name)) {
        if (!name.isString() || name.toString().isEmpty())
            return skip(kind, QStringLiteral("name must be a non-empty string"));
        common.name = Graphemes::left(name.toString(), 64);
    }

    common.cut = options.property(QStringLiteral("cut")).toBool();

    const QJSValue mirror = options.property(QStringLiteral("mirror"));
    if (!isAbsent(mirror)) {
        if (!mirror.isString())
            return skip(kind, QStringLiteral("mirror must be a string"));
        common.mirror = axisNamed(mirror.toString());
        if (!common.mirror)
            return skip(kind, QStringLiteral("mirror must be 'x', 'y' or 'z'"));
    }

    const QJSValue copies = options.property(QStringLiteral("copies"));
    if (!isAbsent(copies)) {
        const QString needs = QStringLiteral("copies needs count and a non-zero around axis");
        if (!isPlainObject(copies))
            return skip(kind, needs);
        const std::optional<float> count = finiteNumber(copies.property(QStringLiteral("count")));
        const std::optional<Float3> around = vector3(copies.property(QStringLiteral("around")));
        if (!count || !around)
            return skip(kind, needs);
        const Float3 axis = clamped(QStringLiteral("copy axis"), *around, -1, 1);
        if (axis.lengthSquared() <= 1e-8f)
            return skip(kind, needs);
        const float rounded = std::round(*count);
        const float held = std::fmin(std::fmax(rounded, 1.0f), 64.0f);
        if (held != rounded)
            m_services.warn(QStringLiteral("copies were capped to the safe range 1...64."));
        common.copies = int(held);
        common.copyAxis = axis / axis.length();
        const QJSValue center = copies.property(QStringLiteral("center"));
        if (!isAbsent(center)) {
            const std::optional<Float3> point = vector3(center);
            if (!point)
                return skip(kind, QStringLiteral("copies.center must be [x,y,z]"));
            common.copyCenter = clamped(QStringLiteral("copy center"), *point, -50, 50);
        }
    }
    return common;
}

} // namespace vimsel
