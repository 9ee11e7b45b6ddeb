#include "sketches/engine/ScriptValues.h"

#include <cmath>

namespace vimsel::ScriptValues {

bool isAbsent(const QJSValue& value)
{
    return value.isUndefined() || value.isNull();
}

std::optional<float> finiteNumber(const QJSValue& value)
{
    if (!value.isNumber())
        return std::nullopt;
    const auto number = float(value.toNumber());
    if (!std::isfinite(number))
        return std::nullopt;
    return number;
}

std::optional<int> length(const QJSValue& value)
{
    const QJSValue length = value.property(QStringLiteral("length"));
    if (!length.isNumber())
        return std::nullopt;
    return length.toInt();
}

std::optional<std::vector<float>> numbers(const QJSValue& value, int count)
{
    if (!value.isArray())
        return std::nullopt;
    const std::optional<int> n = length(value);
    if (!n || *n < 0)
        return count == 0 ? std::make_optional(std::vector<float>{}) : std::nullopt;
    if (*n != count)
        return std::nullopt;
    std::vector<float> out;
    out.reserve(std::size_t(count));
    for (int i = 0; i < count; ++i) {
        const QJSValue element = value.property(quint32(i));
        if (!element.isNumber())
            return std::nullopt;
        out.push_back(float(element.toNumber()));
    }
    return out;
}

std::optional<std::vector<float>> finiteNumbers(const QJSValue& value, int count)
{
    std::optional<std::vector<float>> list = numbers(value, count);
    if (!list)
        return std::nullopt;
    for (const float v : *list) {
        if (!std::isfinite(v))
            return std::nullopt;
    }
    return list;
}

std::optional<Float3> vector3(const QJSValue& value)
{
    const std::optional<std::vector<float>> list = finiteNumbers(value, 3);
    if (!list)
        return std::nullopt;
    return Float3{(*list)[0], (*list)[1], (*list)[2]};
}

std::optional<Float2> point2(const QJSValue& value)
{
    const std::optional<std::vector<float>> list = finiteNumbers(value, 2);
    if (!list)
        return std::nullopt;
    return Float2{(*list)[0], (*list)[1]};
}

std::optional<QString> stringProperty(const QString& name, const QJSValue& object)
{
    const QJSValue value = object.property(name);
    if (!value.isString())
        return std::nullopt;
    return value.toString();
}

bool isPlainObject(const QJSValue& value)
{
    return value.isObject() && !value.isArray() && !value.isNull();
}

} // namespace vimsel::ScriptValues
