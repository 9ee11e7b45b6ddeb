#include "store/Meeting.h"

#include "store/JsonCoding.h"

namespace vimsel {

namespace {

const QLatin1String idKey("id");
const QLatin1String dateKey("date");
const QLatin1String titleKey("title");
const QLatin1String segmentsKey("segments");
const QLatin1String summaryKey("summary");

struct Typed {
    QDateTime date;
    QString title;
    QList<MeetingSegment> segments;
    std::optional<QString> summary;
};

Typed readTyped(const QJsonObject& object)
{
    Typed typed;
    typed.date = json::readDate(object.value(dateKey)).value_or(QDateTime());
    typed.title = json::readString(object.value(titleKey)).value_or(QString());
    typed.segments = json::readArray<MeetingSegment>(object.value(segmentsKey), MeetingSegment::fromJson)
                         .value_or(QList<MeetingSegment>());
    typed.summary = json::readString(object.value(summaryKey));
    return typed;
}

} // namespace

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
    Typed typed = readTyped(meeting.json);
    meeting.date = typed.date;
    meeting.title = std::move(typed.title);
    meeting.segments = std::move(typed.segments);
    meeting.summary = std::move(typed.summary);
    return meeting;
}

QJsonObject Meeting::toJson() const
{
    QJsonObject out = json;
    out.insert(idKey, json::uuidText(id));
    // A field is written only when it no longer says what the stored object
    // says, so keys that did not decode survive untouched.
    const Typed stored = readTyped(json);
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
