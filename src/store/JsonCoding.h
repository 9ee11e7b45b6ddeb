#pragma once

#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QStringList>
#include <QUuid>

#include <optional>

// Stored JSON follows one set of conventions everywhere: dates as seconds
// since 2001-01-01 00:00:00 UTC, UUIDs as upper-case text, keys equal to the
// field names. The strict readers give no value when the JSON value is
// missing, null or of another kind; a record built from them fails whole.
namespace vimsel::json {

double referenceSeconds(const QDateTime& date);
QDateTime fromReferenceSeconds(double seconds);

QString uuidText(const QUuid& id);

std::optional<QString> readString(const QJsonValue& value);
std::optional<bool> readBool(const QJsonValue& value);
// A finite number with no fractional part, within the range of qint64.
std::optional<qint64> readInt64(const QJsonValue& value);
// A finite whole number from 0 up to the range of quint64.
std::optional<quint64> readUInt64(const QJsonValue& value);
std::optional<double> readDouble(const QJsonValue& value);
std::optional<QDateTime> readDate(const QJsonValue& value);
// A string in UUID form (either letter case); the nil UUID is accepted.
std::optional<QUuid> readUuid(const QJsonValue& value);
// An array of strings only.
std::optional<QStringList> readStringList(const QJsonValue& value);

QJsonArray stringArray(const QStringList& list);
QJsonValue uint64Value(quint64 number);
// The date as seconds; the stored number itself while it still reads as
// that date, since it may be finer than the milliseconds a date keeps.
QJsonValue dateValue(const QDateTime& date, const QJsonValue& stored);

// Reads a field that may be left out: a missing or null value gives an empty
// inner value, a present one that does not read gives no value at all.
template <typename Read>
auto readOptional(const QJsonValue& value, Read read) -> std::optional<decltype(read(value))>
{
    using Inner = decltype(read(value));
    if (value.isUndefined() || value.isNull())
        return Inner{};
    Inner inner = read(value);
    if (!inner)
        return std::nullopt;
    return inner;
}

// Writes an optional field under `key`, or leaves the key out when none.
template <typename T, typename Write>
void writeOptional(QJsonObject& object, QLatin1String key, const std::optional<T>& value, Write write)
{
    if (value)
        object.insert(key, write(*value));
    else
        object.remove(key);
}

// Reads an array whose every element must decode; one bad element fails all.
template <typename Record, typename Decode>
std::optional<QList<Record>> readArray(const QJsonValue& value, Decode decode)
{
    if (!value.isArray())
        return std::nullopt;
    QList<Record> out;
    const QJsonArray array = value.toArray();
    out.reserve(array.size());
    for (const QJsonValue& element : array) {
        std::optional<Record> record = decode(element);
        if (!record)
            return std::nullopt;
        out.append(std::move(*record));
    }
    return out;
}

template <typename Record, typename Encode>
QJsonArray writeArray(const QList<Record>& list, Encode encode)
{
    QJsonArray array;
    for (const Record& record : list)
        array.append(encode(record));
    return array;
}

} // namespace vimsel::json
