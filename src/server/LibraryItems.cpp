#include "server/LibraryItems.h"

#include "kit/Graphemes.h"
#include "store/JsonCoding.h"

#include <QRegularExpression>

#include <algorithm>

namespace vimsel {

namespace {

QString text(const std::optional<QString>& value)
{
    return value.value_or(QString());
}

QString typeOf(const Recording& recording)
{
    return recording.kind == Recording::Kind::meeting ? QStringLiteral("meeting") : QStringLiteral("screen");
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

QString LibraryItems::appLabel(const std::optional<QString>& app)
{
    return app ? Graphemes::left(*app, 40) : QString();
}

const Meeting* LibraryItems::meeting(const QList<Meeting>& meetings, const QUuid& id)
{
    const auto found = std::find_if(meetings.begin(), meetings.end(), [&](const Meeting& m) { return m.id == id; });
    return found == meetings.end() ? nullptr : &*found;
}

QJsonObject LibraryItems::recordingItem(const Recording& recording, const Meeting* linked)
{
    const QString id = json::uuidText(recording.id);
    return {
        {QStringLiteral("id"), id},
        {QStringLiteral("type"), typeOf(recording)},
        {QStringLiteral("title"), recording.title},
        {QStringLiteral("date"), unixSeconds(recording.date)},
        {QStringLiteral("duration"), recording.duration},
        {QStringLiteral("hasVideo"), !recording.isVideoRemoved() && recording.hasFileName()},
        {QStringLiteral("thumbnail"), QStringLiteral("/thumb/") + id},
        {QStringLiteral("status"), text(recording.status)},
        {QStringLiteral("excerpt"), excerpt(text(recording.summary))},
        {QStringLiteral("app"), linked ? appLabel(linked->app) : QString()},
    };
}

QJsonObject LibraryItems::meetingItem(const Meeting& meeting)
{
    return {
        {QStringLiteral("id"), json::uuidText(meeting.id)},
        {QStringLiteral("type"), QStringLiteral("meeting")},
        {QStringLiteral("title"), meeting.title},
        {QStringLiteral("date"), unixSeconds(meeting.date)},
        {QStringLiteral("duration"), meeting.duration},
        {QStringLiteral("hasVideo"), false},
        {QStringLiteral("thumbnail"), QString()},
        {QStringLiteral("status"), QString()},
        {QStringLiteral("excerpt"), excerpt(text(meeting.summary))},
        {QStringLiteral("app"), appLabel(meeting.app)},
    };
}

QString LibraryItems::searchText(const Recording& recording, const Meeting* linked)
{
    QString out = recording.title + QLatin1Char(' ') + text(recording.summary) + QLatin1Char(' ')
        + (linked ? linked->transcriptText() : QString()) + QLatin1Char(' ');
    const QList<TranscriptSegment> own = recording.segments.value_or(QList<TranscriptSegment>());
    for (qsizetype i = 0; i < own.size(); ++i)
        out += (i > 0 ? QStringLiteral(" ") : QString()) + own[i].text;
    return out;
}

QString LibraryItems::searchText(const Meeting& meeting)
{
    return meeting.title + QLatin1Char(' ') + text(meeting.summary) + QLatin1Char(' ') + meeting.transcriptText();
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
    const Meeting* found = recording.meetingID ? meeting(m_meetings, *recording.meetingID) : nullptr;
    return found ? std::optional<Meeting>(*found) : std::nullopt;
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
    if (found == recordings.end() || !found->meetingID || !meeting(meetings, *found->meetingID))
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
            {QStringLiteral("type"), typeOf(*found)},
            {QStringLiteral("title"), found->title},
            {QStringLiteral("date"), unixSeconds(found->date)},
            {QStringLiteral("duration"), found->duration},
            {QStringLiteral("video"),
             found->isVideoRemoved() || !found->hasFileName() ? QString() : QStringLiteral("/media/") + text},
            {QStringLiteral("transcript"), transcript},
            {QStringLiteral("thumbnail"), QStringLiteral("/thumb/") + text},
            {QStringLiteral("summary"), summary},
            {QStringLiteral("chapters"), chaptersJSON(found->chapters.value_or(QList<Chapter>()))},
            {QStringLiteral("status"), found->status.value_or(QString())},
            {QStringLiteral("aiAvailable"), aiAvailable},
            {QStringLiteral("aiEngine"), aiEngine},
            {QStringLiteral("fileName"), found->fileName},
            {QStringLiteral("app"), meeting ? appLabel(meeting->app) : QString()},
        };
    }
    if (const Meeting* found = meeting(m_meetings, id)) {
        return QJsonObject{
            {QStringLiteral("id"), json::uuidText(found->id)},
            {QStringLiteral("type"), QStringLiteral("meeting")},
            {QStringLiteral("title"), found->title},
            {QStringLiteral("date"), unixSeconds(found->date)},
            {QStringLiteral("duration"), found->duration},
            {QStringLiteral("video"), QString()},
            {QStringLiteral("transcript"), segmentsJSON(*found)},
            {QStringLiteral("summary"), found->summary.value_or(QString())},
            {QStringLiteral("chapters"), chaptersJSON(found->chapters.value_or(QList<Chapter>()))},
            {QStringLiteral("status"), QString()},
            {QStringLiteral("aiAvailable"), aiAvailable},
            {QStringLiteral("aiEngine"), aiEngine},
            {QStringLiteral("fileName"), QString()},
            {QStringLiteral("app"), appLabel(found->app)},
        };
    }
    return std::nullopt;
}

} // namespace vimsel
