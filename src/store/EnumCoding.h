#pragma once

#include "store/JsonCoding.h"

#include <QJsonValue>
#include <QList>
#include <QString>

#include <optional>

namespace vimsel {

// One case of an enumeration stored as its raw string.
template <typename E>
struct EnumCase {
    E value;
    const char* raw;
};

// Specialised for every stored enumeration with `static constexpr` array
// `cases` listing each case with its raw string, in declaration order.
template <typename E>
struct EnumCases;

template <typename E>
QString rawValue(E value)
{
    for (const EnumCase<E>& entry : EnumCases<E>::cases) {
        if (entry.value == value)
            return QString::fromLatin1(entry.raw);
    }
    return {};
}

// The case with exactly this raw string (case-sensitive), or none.
template <typename E>
std::optional<E> fromRaw(QStringView raw)
{
    for (const EnumCase<E>& entry : EnumCases<E>::cases) {
        if (raw == QLatin1String(entry.raw))
            return entry.value;
    }
    return std::nullopt;
}

template <typename E>
QList<E> allCases()
{
    QList<E> out;
    for (const EnumCase<E>& entry : EnumCases<E>::cases)
        out.append(entry.value);
    return out;
}

namespace json {

template <typename E>
std::optional<E> readEnum(const QJsonValue& value)
{
    if (!value.isString())
        return std::nullopt;
    return fromRaw<E>(value.toString());
}

} // namespace json

} // namespace vimsel
