#include "store/Recording.h"

#include "store/DataFolder.h"
#include "store/JsonCoding.h"
#include "store/Preferences.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace vimsel {

namespace {

const QLatin1String idKey("id");
const QLatin1String meetingIdKey("meetingID");
const QLatin1String dateKey("date");
const QLatin1String fileNameKey("fileName");
const QLatin1String folderPathKey("folderPath");
const QLatin1String statusKey("status");
const QLatin1String videoRemovedKey("videoRemoved");
const QLatin1String titleKey("title");
const QLatin1String segmentsKey("segments");
const QLatin1String summaryKey("summary");

std::optional<QList<TranscriptSegment>> readSegments(const QJsonValue& value)
{
    return json::readArray<TranscriptSegment>(value, TranscriptSegment::fromJson);
}

template <typename T, typename Write>
void writeOptional(QJsonObject& object, QLatin1String key, const std::optional<T>& value, Write write)
{
    if (value)
        object.insert(key, write(*value));
    else
        object.remove(key);
}

} // namespace

std::optional<Recording> Recording::fromJson(const QJsonValue& value)
{
    if (!value.isObject())
        return std::nullopt;
    Recording recording;
    recording.json = value.toObject();
    const QJsonObject& object = recording.json;
    const std::optional<QUuid> id = json::readUuid(object.value(idKey));
    const std::optional<QDateTime> date = json::readDate(object.value(dateKey));
    const std::optional<QString> fileName = json::readString(object.value(fileNameKey));
    const auto meetingID = json::readOptional(object.value(meetingIdKey), json::readUuid);
    const auto folderPath = json::readOptional(object.value(folderPathKey), json::readString);
    const auto status = json::readOptional(object.value(statusKey), json::readString);
    const auto videoRemoved = json::readOptional(object.value(videoRemovedKey), json::readBool);
    const auto title = json::readOptional(object.value(titleKey), json::readString);
    const auto segments = json::readOptional(object.value(segmentsKey), readSegments);
    const auto summary = json::readOptional(object.value(summaryKey), json::readString);
    if (!id || !date || !fileName || !meetingID || !folderPath || !status || !videoRemoved || !title || !segments
        || !summary)
        return std::nullopt;
    recording.id = *id;
    recording.date = *date;
    recording.fileName = *fileName;
    recording.meetingID = *meetingID;
    recording.folderPath = *folderPath;
    recording.status = *status;
    recording.videoRemoved = *videoRemoved;
    recording.title = title->value_or(QString());
    recording.segments = *segments;
    recording.summary = *summary;
    recording.m_read = {recording.title, recording.segments, recording.summary};
    return recording;
}

QJsonObject Recording::toJson() const
{
    QJsonObject out = json;
    out.insert(idKey, json::uuidText(id));
    // The stored number may be finer than a millisecond; keep it while the
    // date is unchanged.
    if (json::readDate(json.value(dateKey)) != date)
        out.insert(dateKey, json::referenceSeconds(date));
    out.insert(fileNameKey, fileName);
    writeOptional(out, meetingIdKey, meetingID, json::uuidText);
    writeOptional(out, folderPathKey, folderPath, [](const QString& text) { return text; });
    writeOptional(out, statusKey, status, [](const QString& text) { return text; });
    writeOptional(out, videoRemovedKey, videoRemoved, [](bool flag) { return flag; });
    if (title != m_read.title)
        out.insert(titleKey, title);
    if (segments != m_read.segments)
        writeOptional(out, segmentsKey, segments, [](const QList<TranscriptSegment>& list) {
            return json::writeArray(list, [](const TranscriptSegment& s) { return s.toJson(); });
        });
    if (summary != m_read.summary)
        writeOptional(out, summaryKey, summary, [](const QString& text) { return text; });
    return out;
}

QString Recording::fileUrl(const Preferences& preferences) const
{
    const QString folder = folderPath ? *folderPath : folderUrl(preferences);
    return QDir(folder).filePath(fileName);
}

QString Recording::folderUrl(const Preferences& preferences)
{
    const QString chosen = preferences.stringValue(QString::fromLatin1(recordingsFolderKey));
    if (!chosen.isEmpty() && QFileInfo(chosen).isDir())
        return chosen;
    QString videos = QStandardPaths::writableLocation(QStandardPaths::MoviesLocation);
    if (videos.isEmpty())
        videos = QDir::homePath() + QStringLiteral("/Videos");
    const QString folder = QDir(videos).filePath(QStringLiteral("Vimsel"));
    QDir().mkpath(folder);
    return folder;
}

QString Recording::thumbnailsFolder(const QString& directory)
{
    const QString folder = QDir(directory).filePath(QStringLiteral("thumbnails"));
    ensurePrivateFolder(folder);
    return folder;
}

QString Recording::thumbnailPath(const QString& directory, const QUuid& id)
{
    return QDir(thumbnailsFolder(directory)).filePath(json::uuidText(id) + QStringLiteral(".jpg"));
}

bool Recording::operator==(const Recording& other) const
{
    return id == other.id && meetingID == other.meetingID && date == other.date
        && fileName == other.fileName && folderPath == other.folderPath && status == other.status
        && videoRemoved == other.videoRemoved && title == other.title && segments == other.segments
        && summary == other.summary && toJson() == other.toJson();
}

} // namespace vimsel
