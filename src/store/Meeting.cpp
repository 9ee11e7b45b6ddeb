#include "store/Meeting.h"

#include "kit/TimestampText.h"
#include "store/JsonCoding.h"

namespace vimsel {

namespace {

const QLatin1String idKey("id");
const QLatin1String dateKey("date");
const QLatin1String titleKey("title");
const QLatin1String durationKey("duration");
const QLatin1String segmentsKey("segments");
const QLatin1String summaryKey("summary");
const QLatin1String attendeesKey("attendees");
const QLatin1String appKey("app");
const QLatin1String notePathKey("notePath");
const QLatin1String chaptersKey("chapters");

} // namespace

std::optional<Meeting> Meeting::fromJson(const QJsonValue& value)
{
    if (!value.isObject())
        return std::nullopt;
    const QJsonObject object = value.toObject();
    const auto id = json::readUuid(object.value(idKey));
    const auto date = json::readDate(object.value(dateKey));
    const auto title = json::readString(object.value(titleKey));
    const auto duration = json::readDouble(object.value(durationKey));
    const auto segments = MeetingSegment::listFromJson(object.value(segmentsKey));
    const auto summary = json::readOptional(object.value(summaryKey), json::readString);
    const auto attendees = json::readOptional(object.value(attendeesKey), json::readStringList);
    const auto app = json::readOptional(object.value(appKey), json::readString);
    const auto notePath = json::readOptional(object.value(notePathKey), json::readString);
    const auto chapters = json::readOptional(object.value(chaptersKey), Chapter::listFromJson);
    if (!id || !date || !title || !duration || !segments || !summary || !attendees || !app || !notePath
        || !chapters)
        return std::nullopt;
    Meeting meeting;
    meeting.json = object;
    meeting.id = *id;
    meeting.date = *date;
    meeting.title = *title;
    meeting.duration = *duration;
    meeting.segments = *segments;
    meeting.summary = *summary;
    meeting.attendees = *attendees;
    meeting.app = *app;
    meeting.notePath = *notePath;
    meeting.chapters = *chapters;
    return meeting;
}

QJsonObject Meeting::toJson() const
{
    QJsonObject out = json;
    out.insert(idKey, json::uuidText(id));
    out.insert(dateKey, json::dateValue(date, json.value(dateKey)));
    out.insert(titleKey, title);
    out.insert(durationKey, duration);
    out.insert(segmentsKey, MeetingSegment::listToJson(segments));
    json::writeOptional(out, summaryKey, summary, [](const QString& text) { return text; });
    json::writeOptional(out, attendeesKey, attendees, json::stringArray);
    json::writeOptional(out, appKey, app, [](const QString& text) { return text; });
    json::writeOptional(out, notePathKey, notePath, [](const QString& text) { return text; });
    json::writeOptional(out, chaptersKey, chapters, Chapter::listToJson);
    return out;
}

QString Meeting::transcriptText() const
{
    QString text;
    if (attendees && !attendees->isEmpty())
        text = QStringLiteral("Attendees: ") + attendees->join(QStringLiteral(", ")) + QStringLiteral("\n\n");
    qsizetype length = text.size();
    for (const MeetingSegment& segment : segments)
        length += segment.speaker.size() + segment.text.size() + 16;
    text.reserve(length);
    for (qsizetype i = 0; i < segments.size(); ++i) {
        const MeetingSegment& segment = segments[i];
        if (i > 0)
            text += QLatin1Char('\n');
        text += QLatin1Char('[');
        text += timestampText(segment.start);
        text += QLatin1String("] ");
        text += segment.speaker;
        text += QLatin1String(": ");
        text += segment.text;
    }
    return text;
}

bool Meeting::operator==(const Meeting& other) const
{
    return id == other.id && toJson() == other.toJson();
}

} // namespace vimsel
