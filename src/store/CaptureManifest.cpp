#include "store/CaptureManifest.h"

#include "kit/DateTimeText.h"
#include "store/JsonCoding.h"
#include "store/SafeFileReader.h"
#include "store/SafeFileWriter.h"

#include <QDir>
#include <QJsonDocument>

#include <cmath>

namespace vimsel {

namespace {

const QLatin1String kindKey("kind");
const QLatin1String titleKey("title");
const QLatin1String meetingIdKey("meetingID");
const QLatin1String startedAtKey("startedAt");
const QLatin1String movedKey("moved");
const QLatin1String recordingIdKey("recordingID");
const QLatin1String folderKey("folder");
const QLatin1String fileNameKey("fileName");
const QLatin1String durationKey("duration");
constexpr qint64 manifestLimit = 64 * 1024;

std::optional<CaptureManifest::Moved> readMoved(const QJsonValue& value)
{
    const QJsonObject object = value.toObject();
    const auto id = json::readUuid(object.value(recordingIdKey));
    const auto folder = json::readString(object.value(folderKey));
    const auto name = json::readString(object.value(fileNameKey));
    const auto duration = json::readDouble(object.value(durationKey));
    if (!value.isObject() || !id || !folder || !name || name->isEmpty() || name->contains(u'/') || !duration
        || !std::isfinite(*duration) || *duration < 0)
        return std::nullopt;
    return CaptureManifest::Moved{*id, *folder, *name, *duration};
}

} // namespace

std::optional<CaptureManifest> CaptureManifest::fromJson(const QJsonValue& value)
{
    if (!value.isObject())
        return std::nullopt;
    const QJsonObject object = value.toObject();
    const auto kind = json::readEnum<Recording::Kind>(object.value(kindKey));
    const auto title = json::readOptional(object.value(titleKey), json::readString);
    const auto meetingID = json::readOptional(object.value(meetingIdKey), json::readUuid);
    const auto startedAt = json::readDate(object.value(startedAtKey));
    if (!kind || !title || !meetingID || !startedAt)
        return std::nullopt;
    CaptureManifest manifest{*kind, *title, *meetingID, *startedAt, std::nullopt};
    if (object.contains(movedKey)) {
        manifest.moved = readMoved(object.value(movedKey));
        if (!manifest.moved)
            return std::nullopt;
    }
    return manifest;
}

QJsonObject CaptureManifest::toJson() const
{
    QJsonObject out;
    out.insert(kindKey, rawValue(kind));
    json::writeOptional(out, titleKey, title, [](const QString& text) { return text; });
    json::writeOptional(out, meetingIdKey, meetingID, json::uuidText);
    out.insert(startedAtKey, json::referenceSeconds(startedAt));
    if (moved)
        out.insert(movedKey, QJsonObject{{recordingIdKey, json::uuidText(moved->recordingID)},
                                         {folderKey, moved->folder},
                                         {fileNameKey, moved->fileName},
                                         {durationKey, moved->duration}});
    return out;
}

QString CaptureManifest::inProgressFolder()
{
    static const QString folder = [] {
        const QString path = QDir(Recording::defaultFolder()).filePath(QStringLiteral(".inprogress"));
        QDir().mkpath(path);
        return path;
    }();
    return folder;
}

std::optional<QString> CaptureManifest::begin(const std::optional<QString>& title,
                                              const std::optional<QUuid>& meetingID, QString* error)
{
    const QString folder = QDir(inProgressFolder()).filePath(json::uuidText(QUuid::createUuid()));
    if (!QDir().mkpath(folder)) {
        if (error)
            *error = QStringLiteral("could not make the folder ") + folder;
        return std::nullopt;
    }
    const CaptureManifest manifest{Recording::Kind::meeting, title, meetingID, QDateTime::currentDateTimeUtc(), std::nullopt};
    if (!manifest.writeInto(folder, error))
        return std::nullopt;
    return folder;
}

std::optional<CaptureManifest> CaptureManifest::readFrom(const QString& folder)
{
    const SafeFileReader::Result read = SafeFileReader::read(QDir(folder).filePath(QLatin1String(fileName)), manifestLimit);
    if (!read.isRead())
        return std::nullopt;
    QJsonParseError parsed{};
    const QJsonDocument document = QJsonDocument::fromJson(read.bytes, &parsed);
    if (parsed.error != QJsonParseError::NoError)
        return std::nullopt;
    return fromJson(document.object());
}

std::optional<Recording> CaptureManifest::movedRecording(const Preferences& preferences) const
{
    if (!moved || !Recording::isLibraryFolder(moved->folder, preferences))
        return std::nullopt;
    Recording recording;
    recording.id = moved->recordingID;
    recording.kind = kind;
    recording.title = title.value_or(QStringLiteral("Recording ") + dateTimeText(startedAt));
    recording.date = startedAt;
    recording.duration = moved->duration;
    recording.fileName = moved->fileName;
    recording.meetingID = meetingID;
    const QString folder = QDir::cleanPath(moved->folder);
    if (folder != QDir::cleanPath(Recording::folderUrl(preferences)))
        recording.folderPath = folder;
    return recording;
}

bool CaptureManifest::writeInto(const QString& folder, QString* error) const
{
    const QByteArray bytes = QJsonDocument(toJson()).toJson(QJsonDocument::Compact);
    return SafeFileWriter::write(QDir(folder).filePath(QLatin1String(fileName)), bytes, SafeFileWriter::privateMode,
                                 error);
}

} // namespace vimsel
