#include "server/LibraryRecords.h"


#include <QJsonArray>

#include <cmath>

namespace vimsel::LibraryRecords {

namespace {

double seconds(const QJsonValue& value)
{
    const double number = value.toDouble(0);
    return value.isDouble() && std::isfinite(number) ? number : 0;
}

QList<Chapter> readChapters(const QJsonValue& value)
{
    QList<Chapter> out;
    for (const QJsonValue& entry : value.toArray()) {
        if (std::optional<Chapter> chapter = Chapter::fromJson(entry))
            out.append(*chapter);
    }
    return out;
}

} // namespace

bool isMeetingRecording(const Recording& recording)
{
    return recording.toJson().value(QLatin1String("kind")).toString() == QLatin1String("meeting");
}

double duration(const Recording& recording)
{
    return seconds(recording.toJson().value(QLatin1String("duration")));
}

double duration(const Meeting& meeting)
{
    return seconds(meeting.toJson().value(QLatin1String("duration")));
}

QList<Chapter> chapters(const Recording& recording)
{
    return readChapters(recording.toJson().value(QLatin1String("chapters")));
}

QList<Chapter> chapters(const Meeting& meeting)
{
    return readChapters(meeting.toJson().value(QLatin1String("chapters")));
}

std::optional<QString> app(const Meeting& meeting)
{
    const QJsonValue value = meeting.toJson().value(QLatin1String("app"));
    if (!value.isString())
        return std::nullopt;
    return value.toString();
}

QStringList attendees(const Meeting& meeting)
{
    QStringList names;
    for (const QJsonValue& name : meeting.toJson().value(QLatin1String("attendees")).toArray()) {
        if (name.isString())
            names.append(name.toString());
    }
    return names;
}

std::optional<Meeting> meeting(const QList<Meeting>& meetings, const QUuid& id)
{
    for (const Meeting& candidate : meetings) {
        if (candidate.id == id)
            return candidate;
    }
    return std::nullopt;
}

} // namespace vimsel::LibraryRecords
