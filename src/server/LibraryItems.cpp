#include "server/LibraryItems.h"

#include "kit/Graphemes.h"
#include "kit/TextTrim.h"
#include "server/LibraryRecords.h"
#include "store/JsonCoding.h"

#include <QRegularExpression>
#include <QSet>

#include <algorithm>

namespace vimsel {

namespace {

QString text(const std::optional<QString>& value)
{
    return value.value_or(QString());
}

} // namespace

double LibraryItems::unixSeconds(const QDateTime& date)
{
    return double(date.toMSecsSinceEpoch()) / 1000.0;
}

QString LibraryItems::excerpt(const QString& summary)
{
    static const QRegularExpression marks(QStringLiteral("[*#\\[\\]_`>-]"),
                                          QRegularExpression::UseUnicodePropertiesOption);
    QString plain = summary;
    plain.remove(marks);
    plain.remove(QStringLiteral("Summary"));
    return Graphemes::left(plain.trimmed(), 160);
}

QString LibraryItems::appLabel(const QString& app)
{
    return Graphemes::left(app, 40);
}

QHash<QUuid, QString> LibraryItems::meetingApps() const
{
    QHash<QUuid, QString> apps;
    for (const Meeting& meeting : m_meetings) {
        if (const std::optional<QString> app = LibraryRecords::app(meeting))
            apps.insert(meeting.id, appLabel(*app));
    }
    return apps;
}

QJsonObject LibraryItems::itemJSON(const Recording& recording, const QHash<QUuid, QString>& meetingApps) const
{
    const QString id = json::uuidText(recording.id);
    return {
        {QStringLiteral("id"), id},
        {QStringLiteral("type"),
         LibraryRecords::isMeetingRecording(recording) ? QStringLiteral("meeting") : QStringLiteral("screen")},
        {QStringLiteral("title"), recording.title},
        {QStringLiteral("date"), unixSeconds(recording.date)},
        {QStringLiteral("duration"), LibraryRecords::duration(recording)},
        {QStringLiteral("hasVideo"), !recording.isVideoRemoved()},
        {QStringLiteral("thumbnail"), QStringLiteral("/thumb/") + id},
        {QStringLiteral("status"), text(recording.status)},
        {QStringLiteral("excerpt"), excerpt(text(recording.summary))},
        {QStringLiteral("app"), recording.meetingID ? meetingApps.value(*recording.meetingID) : QString()},
    };
}

QJsonObject LibraryItems::meetingItem(const Meeting& meeting) const
{
    return {
        {QStringLiteral("id"), json::uuidText(meeting.id)},
        {QStringLiteral("type"), QStringLiteral("meeting")},
        {QStringLiteral("title"), meeting.title},
        {QStringLiteral("date"), unixSeconds(meeting.date)},
        {QStringLiteral("duration"), LibraryRecords::duration(meeting)},
        {QStringLiteral("hasVideo"), false},
        {QStringLiteral("thumbnail"), QString()},
        {QStringLiteral("status"), QString()},
        {QStringLiteral("excerpt"), excerpt(text(meeting.summary))},
        {QStringLiteral("app"), appLabel(text(LibraryRecords::app(meeting)))},
    };
}

QJsonArray LibraryItems::items(const std::optional<QString>& query) const
{
    const QHash<QUuid, QString> apps = meetingApps();
    QList<QJsonObject> list;
    QSet<QUuid> shown;
    for (const Recording& recording : m_recordings) {
        list.append(itemJSON(recording, apps));
        if (recording.meetingID)
            shown.insert(*recording.meetingID);
    }
    for (const Meeting& meeting : m_meetings) {
        if (!shown.contains(meeting.id))
            list.append(meetingItem(meeting));
    }
    const QString needle = trimmedSpaces(query.value_or(QString())).toLower();
    if (!needle.isEmpty()) {
        list.removeIf([&](const QJsonObject& item) {
            return !searchText(item.value(QLatin1String("id")).toString()).toLower().contains(needle);
        });
    }
    std::stable_sort(list.begin(), list.end(), [](const QJsonObject& a, const QJsonObject& b) {
        return a.value(QLatin1String("date")).toDouble(0) > b.value(QLatin1String("date")).toDouble(0);
    });
    QJsonArray out;
    for (const QJsonObject& item : std::as_const(list))
        out.append(item);
    return out;
}

std::optional<Recording> LibraryItems::recording(const QUuid& id) const
{
    for (const Recording& candidate : m_recordings) {
        if (candidate.id == id)
            return candidate;
    }
    return std::nullopt;
}

std::optional<Meeting> LibraryItems::linkedMeeting(const Recording& recording) const
{
    if (!recording.meetingID)
        return std::nullopt;
    return LibraryRecords::meeting(m_meetings, *recording.meetingID);
}

QString LibraryItems::searchText(const QString& id) const
{
    const std::optional<QUuid> parsed = json::readUuid(id);
    if (!parsed)
        return QString();
    const QUuid uuid = *parsed;
    if (const std::optional<Recording> found = recording(uuid)) {
        const std::optional<Meeting> meeting = linkedMeeting(*found);
        QStringList own;
        for (const TranscriptSegment& segment : found->segments.value_or(QList<TranscriptSegment>()))
            own.append(segment.text);
        return QStringList{found->title, text(found->summary),
                           meeting ? meeting->transcriptText() : QString(), own.join(u' ')}
            .join(u' ');
    }
    if (const std::optional<Meeting> meeting = LibraryRecords::meeting(m_meetings, uuid))
        return QStringList{meeting->title, text(meeting->summary), meeting->transcriptText()}.join(u' ');
    return QString();
}

QJsonArray LibraryItems::segmentsJSON(const Meeting& meeting)
{
    QJsonArray out;
    for (const MeetingSegment& segment : meeting.segments)
        out.append(QJsonObject{{QStringLiteral("start"), segment.start},
                               {QStringLiteral("end"), segment.end},
                               {QStringLiteral("speaker"), segment.speaker},
                               {QStringLiteral("text"), segment.text}});
    return out;
}

QJsonArray LibraryItems::chaptersJSON(const QList<Chapter>& chapters)
{
    QJsonArray out;
    for (const Chapter& chapter : chapters)
        out.append(QJsonObject{{QStringLiteral("start"), chapter.start}, {QStringLiteral("title"), chapter.title}});
    return out;
}

std::optional<QUuid> LibraryItems::soleMeetingID(const QUuid& recordingID, const QList<Recording>& recordings,
                                                 const QList<Meeting>& meetings)
{
    const auto found = std::find_if(recordings.begin(), recordings.end(),
                                    [&](const Recording& r) { return r.id == recordingID; });
    if (found == recordings.end() || !found->meetingID || !LibraryRecords::meeting(meetings, *found->meetingID))
        return std::nullopt;
    const QUuid meetingID = *found->meetingID;
    const bool shared = std::any_of(recordings.begin(), recordings.end(), [&](const Recording& r) {
        return r.id != recordingID && r.meetingID == meetingID;
    });
    if (shared)
        return std::nullopt;
    return meetingID;
}

std::optional<QJsonObject> LibraryItems::detail(const QUuid& id, bool aiAvailable, const QString& aiEngine) const
{
    if (const std::optional<Recording> found = recording(id)) {
        const QString text = json::uuidText(found->id);
        const std::optional<Meeting> meeting = linkedMeeting(*found);
        QJsonArray transcript;
        if (meeting) {
            transcript = segmentsJSON(*meeting);
        } else {
            for (const TranscriptSegment& segment : found->segments.value_or(QList<TranscriptSegment>()))
                transcript.append(QJsonObject{{QStringLiteral("start"), segment.start},
                                              {QStringLiteral("end"), segment.end},
                                              {QStringLiteral("text"), segment.text},
                                              {QStringLiteral("speaker"), QString()}});
        }
        QString summary = found->summary.value_or(QString());
        if (!found->summary && meeting)
            summary = meeting->summary.value_or(QString());
        return QJsonObject{
            {QStringLiteral("id"), text},
            {QStringLiteral("type"),
             LibraryRecords::isMeetingRecording(*found) ? QStringLiteral("meeting") : QStringLiteral("screen")},
            {QStringLiteral("title"), found->title},
            {QStringLiteral("date"), unixSeconds(found->date)},
            {QStringLiteral("duration"), LibraryRecords::duration(*found)},
            {QStringLiteral("video"), found->isVideoRemoved() ? QString() : QStringLiteral("/media/") + text},
            {QStringLiteral("transcript"), transcript},
            {QStringLiteral("thumbnail"), QStringLiteral("/thumb/") + text},
            {QStringLiteral("summary"), summary},
            {QStringLiteral("chapters"), chaptersJSON(LibraryRecords::chapters(*found))},
            {QStringLiteral("status"), found->status.value_or(QString())},
            {QStringLiteral("aiAvailable"), aiAvailable},
            {QStringLiteral("aiEngine"), aiEngine},
            {QStringLiteral("fileName"), found->fileName},
            {QStringLiteral("app"), meeting ? appLabel(LibraryRecords::app(*meeting).value_or(QString())) : QString()},
        };
    }
    if (const std::optional<Meeting> meeting = LibraryRecords::meeting(m_meetings, id)) {
        return QJsonObject{
            {QStringLiteral("id"), json::uuidText(meeting->id)},
            {QStringLiteral("type"), QStringLiteral("meeting")},
            {QStringLiteral("title"), meeting->title},
            {QStringLiteral("date"), unixSeconds(meeting->date)},
            {QStringLiteral("duration"), LibraryRecords::duration(*meeting)},
            {QStringLiteral("video"), QString()},
            {QStringLiteral("transcript"), segmentsJSON(*meeting)},
            {QStringLiteral("summary"), meeting->summary.value_or(QString())},
            {QStringLiteral("chapters"), chaptersJSON(LibraryRecords::chapters(*meeting))},
            {QStringLiteral("status"), QString()},
            {QStringLiteral("aiAvailable"), aiAvailable},
            {QStringLiteral("aiEngine"), aiEngine},
            {QStringLiteral("fileName"), QString()},
            {QStringLiteral("app"), appLabel(LibraryRecords::app(*meeting).value_or(QString()))},
        };
    }
    return std::nullopt;
}

} // namespace vimsel
