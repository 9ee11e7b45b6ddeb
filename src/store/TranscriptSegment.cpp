#include "store/TranscriptSegment.h"

#include "store/JsonCoding.h"

#include <cmath>

namespace vimsel {

std::optional<TranscriptSegment> TranscriptSegment::fromJson(const QJsonValue& value)
{
    if (!value.isObject())
        return std::nullopt;
    const QJsonObject object = value.toObject();
    const auto start = json::readDouble(object.value(QLatin1String("start")));
    const auto end = json::readDouble(object.value(QLatin1String("end")));
    const auto text = json::readString(object.value(QLatin1String("text")));
    if (!start || !end || !text || !std::isfinite(*start) || !std::isfinite(*end))
        return std::nullopt;
    return TranscriptSegment{*start, *end, *text};
}

QJsonObject TranscriptSegment::toJson() const
{
    return {{QLatin1String("start"), start}, {QLatin1String("end"), end}, {QLatin1String("text"), text}};
}

std::optional<QList<TranscriptSegment>> TranscriptSegment::listFromJson(const QJsonValue& value)
{
    return json::readArray<TranscriptSegment>(value, TranscriptSegment::fromJson);
}

QJsonArray TranscriptSegment::listToJson(const QList<TranscriptSegment>& segments)
{
    return json::writeArray(segments, [](const TranscriptSegment& segment) { return segment.toJson(); });
}

size_t qHash(const TranscriptSegment& segment, size_t seed)
{
    // 0 and -0 are equal, so they must hash alike.
    return qHashMulti(seed, segment.start + 0.0, segment.end + 0.0, segment.text);
}

} // namespace vimsel
