#include "store/JsonCoding.h"

#include <cmath>
#include <limits>

namespace vimsel::json {

namespace {
const QDateTime& referenceDate()
{
    static const QDateTime date(QDate(2001, 1, 1), QTime(0, 0), Qt::UTC);
    return date;
}
} // namespace

double referenceSeconds(const QDateTime& date)
{
    return double(referenceDate().msecsTo(date)) / 1000.0;
}

QDateTime fromReferenceSeconds(double seconds)
{
    return referenceDate().addMSecs(qint64(std::llround(seconds * 1000.0)));
}

QString uuidText(const QUuid& id)
{
    return id.toString(QUuid::WithoutBraces).toUpper();
}

std::optional<QString> readString(const QJsonValue& value)
{
    if (!value.isString())
        return std::nullopt;
    return value.toString();
}

std::optional<bool> readBool(const QJsonValue& value)
{
    if (!value.isBool())
        return std::nullopt;
    return value.toBool();
}

std::optional<qint64> readInt64(const QJsonValue& value)
{
    if (!value.isDouble())
        return std::nullopt;
    // Whole numbers beyond 2^53 arrive as doubles; accept the exact ones in range.
    const QVariant variant = value.toVariant();
    if (variant.typeId() == QMetaType::LongLong)
        return variant.toLongLong();
    const double number = value.toDouble();
    if (!std::isfinite(number) || std::trunc(number) != number)
        return std::nullopt;
    if (number < -9223372036854775808.0 || number >= 9223372036854775808.0)
        return std::nullopt;
    return qint64(number);
}

std::optional<quint64> readUInt64(const QJsonValue& value)
{
    if (const std::optional<qint64> number = readInt64(value))
        return *number < 0 ? std::nullopt : std::optional<quint64>(quint64(*number));
    if (!value.isDouble())
        return std::nullopt;
    // Whole numbers from 2^63 up to 2^64 exist only as doubles.
    const double number = value.toDouble();
    if (!std::isfinite(number) || std::trunc(number) != number)
        return std::nullopt;
    if (number < 9223372036854775808.0 || number >= 18446744073709551616.0)
        return std::nullopt;
    return quint64(number);
}

std::optional<double> readDouble(const QJsonValue& value)
{
    if (!value.isDouble())
        return std::nullopt;
    const double number = value.toDouble();
    if (!std::isfinite(number))
        return std::nullopt;
    return number;
}

std::optional<QDateTime> readDate(const QJsonValue& value)
{
    const std::optional<double> seconds = readDouble(value);
    // Beyond about ±290 million years the milliseconds no longer fit.
    if (!seconds || std::fabs(*seconds) > 9.0e15)
        return std::nullopt;
    return fromReferenceSeconds(*seconds);
}

std::optional<QUuid> readUuid(const QJsonValue& value)
{
    if (!value.isString())
        return std::nullopt;
    const QString text = value.toString();
    if (text.size() != 36)
        return std::nullopt;
    const QUuid id = QUuid::fromString(text);
    if (id.isNull() && text != QStringLiteral("00000000-0000-0000-0000-000000000000"))
        return std::nullopt;
    return id;
}

std::optional<QStringList> readStringList(const QJsonValue& value)
{
    if (!value.isArray())
        return std::nullopt;
    QStringList out;
    for (const QJsonValue& element : value.toArray()) {
        if (!element.isString())
            return std::nullopt;
        out.append(element.toString());
    }
    return out;
}

QJsonArray stringArray(const QStringList& list)
{
    return QJsonArray::fromStringList(list);
}

QJsonValue uint64Value(quint64 number)
{
    if (number <= quint64(std::numeric_limits<qint64>::max()))
        return QJsonValue(qint64(number));
    return QJsonValue(double(number));
}

QJsonValue dateValue(const QDateTime& date, const QJsonValue& stored)
{
    if (readDate(stored) == date)
        return stored;
    return referenceSeconds(date);
}

} // namespace vimsel::json
