#include "store/Meeting.h"

#include "store/JsonCoding.h"

namespace vimsel {

namespace {

const QLatin1String idKey("id");
const QLatin1String dateKey("date");
const QLatin1String titleKey("title");
const QLatin1String segmentsKey("segments");
const QLatin1String summaryKey("summary");

} // namespace

Meeting::Typed Meeting::readTyped(const QJsonObject& object)
{
    Typed typed;
    typed.date = json::readDate(object.value(dateKey)).value_or(QDateTime());
    typed.title = json::readString(object.value(titleKey)).value_or(QString());
    typed.segments = json::readArray<MeetingSegment>(object.value(segmentsKey), MeetingSegment::fromJson)
                         .value_or(QList<MeetingSegment>());
    typed.summary = json::readString(object.value(summaryKey));
    return typed;
}

std::optional<Meeting> Meeting::fromJson(const QJsonValue& value)
{
    if (!value.isObject())
        return std::nullopt;
    Meeting meeting;
    meeting.json = value.toObject();
    const std::optional<QUuid> id = json::readUuid(meeting.json.value(idKey));
    if (!id)
        return std::nullopt;
    meeting.id = *id;
    meeting.m_read = readTyped(meeting.json);
    meeting.date = meeting.m_read.date;
    meeting.title = meeting.m_read.title;
    meeting.segments = meeting.m_read.segments;
    meeting.summary = meeting.m_read.summary;
    return meeting;
}

QJsonObject Meeting::toJson() const
{
    QJsonObject out = json;
    out.insert(idKey, json::uuidText(id));
    // Keys that did not decode, or that a caller set in `json`, survive
    // while their typed field is unchanged.
    const Typed& stored = m_read;
    if (date != stored.date) {
        if (date.isValid())
            out.insert(dateKey, json::referenceSeconds(date));
        else
            out.remove(dateKey);
    }
    if (title != stored.title)
        out.insert(titleKey, title);
    if (segments != stored.segments)
        out.insert(segmentsKey, json::writeArray(segments, [](const MeetingSegment& s) { return s.toJson(); }));
    if (summary != stored.summary) {
        if (summary)
            out.insert(summaryKey, *summary);
        else
            out.remove(summaryKey);
    }
    return out;
}

bool Meeting::operator==(const Meeting& other) const
{
    return id == other.id && toJson() == other.toJson();
}

} // namespace vimsel
