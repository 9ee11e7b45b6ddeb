#include "store/CaptureManifest.h"

#include "store/JsonCoding.h"
#include "store/SafeFileWriter.h"

#include <QDir>
#include <QJsonDocument>

namespace vimsel {

namespace {

const QLatin1String kindKey("kind");
const QLatin1String titleKey("title");
const QLatin1String meetingIdKey("meetingID");
const QLatin1String startedAtKey("startedAt");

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
    return CaptureManifest{*kind, *title, *meetingID, *startedAt};
}

QJsonObject CaptureManifest::toJson() const
{
    QJsonObject out;
    out.insert(kindKey, rawValue(kind));
    json::writeOptional(out, titleKey, title, [](const QString& text) { return text; });
    json::writeOptional(out, meetingIdKey, meetingID, json::uuidText);
    out.insert(startedAtKey, json::referenceSeconds(startedAt));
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
    const CaptureManifest manifest{Recording::Kind::meeting, title, meetingID, QDateTime::currentDateTimeUtc()};
    if (!manifest.writeInto(folder, error))
        return std::nullopt;
    return folder;
}

bool CaptureManifest::writeInto(const QString& folder, QString* error) const
{
    const QByteArray bytes = QJsonDocument(toJson()).toJson(QJsonDocument::Compact);
    return SafeFileWriter::write(QDir(folder).filePath(QLatin1String(fileName)), bytes, SafeFileWriter::privateMode,
                                 error);
}

} // namespace vimsel
