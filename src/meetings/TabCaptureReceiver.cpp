#include "meetings/TabCaptureReceiver.h"

#include "kit/OffMainThread.h"
#include "kit/Utf16Cut.h"
#include "platform/MediaFiles.h"
#include "store/CaptureManifest.h"
#include "store/DiagnosticLog.h"
#include "store/FileMove.h"
#include "store/JsonCoding.h"
#include "store/Store.h"

#include <QDir>
#include <QFileInfo>
#include <QPointer>

#include <cmath>

namespace vimsel {

namespace {

const QLatin1String okKey("ok");
const QLatin1String errorKey("error");

QJsonObject failure(const QString& error)
{
    return QJsonObject{{okKey, false}, {errorKey, error}};
}

QJsonObject unknownRecording()
{
    return failure(QStringLiteral("unknown recording"));
}

// The announced type as one short line of the log.
QString loggedType(const QString& type)
{
    QString clean;
    for (const QChar c : type) {
        if (c.category() != QChar::Other_Control)
            clean += c;
    }
    return Utf16Cut::prefix(clean, TabCaptureReceiver::loggedTypeLength);
}

} // namespace

TabCaptureReceiver::TabCaptureReceiver(Services services, QObject* parent)
    : QObject(parent)
    , m_services(std::move(services))
{
    if (m_services.inProgressFolder.isEmpty())
        m_services.inProgressFolder = CaptureManifest::inProgressFolder();
    if (!m_services.now)
        m_services.now = [] { return QDateTime::currentDateTimeUtc(); };
}

TabCaptureReceiver::~TabCaptureReceiver() = default;

QJsonObject TabCaptureReceiver::handle(const QString& op, const std::optional<QString>& id, const QByteArray& body,
                                       const QJsonObject& fields)
{
    if (op == QStringLiteral("start"))
        return start(fields);
    if (op == QStringLiteral("chunk"))
        return chunk(id, body);
    if (op == QStringLiteral("finish"))
        return finish(id, fields);
    return QJsonObject{{okKey, false}};
}

QJsonObject TabCaptureReceiver::start(const QJsonObject& fields)
{
    const QJsonValue mimeField = fields.value(QStringLiteral("mime"));
    const QString type = mimeField.isString() ? mimeField.toString() : QStringLiteral("video/webm");
    const QJsonValue titleField = fields.value(QStringLiteral("title"));
    const QString title = titleField.isString() && !titleField.toString().isEmpty() ? titleField.toString()
                                                                                     : QStringLiteral("Google Meet");
    if (m_sessions.size() >= mostSessions) {
        diagnosticLog(QStringLiteral("tab recording refused: %1 are under way").arg(mostSessions));
        return failure(QStringLiteral("could not create file"));
    }

    const QString id = json::uuidText(QUuid::createUuid());
    const QString folder = QDir(m_services.inProgressFolder).filePath(id);
    QDir().mkpath(folder);
    const QDateTime startedAt = m_services.now();
    const CaptureManifest manifest{Recording::Kind::meeting, title, currentMeetingID(), startedAt};
    if (QString error; !manifest.writeInto(folder, &error))
        diagnosticLog(QStringLiteral("tab recording: the manifest was not written: ") + error);

    const QString name = type.contains(QStringLiteral("mp4")) ? QStringLiteral("part-0001.mp4")
                                                               : QStringLiteral("tab.webm");
    auto file = std::make_unique<QFile>(QDir(folder).filePath(name));
    // A new file only (never one that is there, nor through a link), each
    // chunk written as it comes.
    if (!file->open(QIODevice::WriteOnly | QIODevice::NewOnly | QIODevice::Unbuffered,
                    QFileDevice::ReadOwner | QFileDevice::WriteOwner)) {
        QDir(folder).removeRecursively();
        return failure(QStringLiteral("could not create file"));
    }
    m_sessions.emplace(id, Session{folder, std::move(file), title, startedAt});
    if (onStart)
        onStart(title);
    diagnosticLog(QStringLiteral("tab recording started (") + loggedType(type) + QStringLiteral(")"));
    return QJsonObject{{okKey, true}, {QStringLiteral("id"), id}};
}

QJsonObject TabCaptureReceiver::chunk(const std::optional<QString>& id, const QByteArray& body)
{
    const auto found = id ? m_sessions.find(*id) : m_sessions.end();
    if (found == m_sessions.end())
        return unknownRecording();
    QFile& file = *found->second.file;
    if (file.write(body) != body.size()) {
        // What was written stays in the folder for the next launch.
        diagnosticLog(QStringLiteral("tab recording stopped: ") + file.errorString());
        m_sessions.erase(found);
        return failure(QStringLiteral("could not write"));
    }
    return QJsonObject{{okKey, true}};
}

QJsonObject TabCaptureReceiver::finish(const std::optional<QString>& id, const QJsonObject& fields)
{
    const auto found = id ? m_sessions.find(*id) : m_sessions.end();
    if (found == m_sessions.end())
        return unknownRecording();
    Session session = std::move(found->second);
    m_sessions.erase(found);
    session.file->close();
    const QJsonValue given = fields.value(QStringLiteral("duration"));
    const double duration = given.isDouble() && std::isfinite(given.toDouble()) && given.toDouble() >= 0
        ? given.toDouble()
        : double(session.startedAt.msecsTo(m_services.now())) / 1000;
    store(std::move(session), duration);
    return QJsonObject{{okKey, true}};
}

QCoro::Task<> TabCaptureReceiver::store(Session session, double duration)
{
    const QFileInfo media(session.file->fileName());
    if (!media.isFile() || media.size() <= smallestFile) {
        QDir(session.folder).removeRecursively();
        co_return;
    }

    Recording recording;
    recording.id = QUuid::createUuid();
    recording.kind = Recording::Kind::meeting;
    recording.title = session.title;
    recording.date = session.startedAt;
    recording.duration = duration;
    const QString extension = media.suffix();
    QString name = Recording::mediaFileName(QStringLiteral("Meeting (Meet tab)"), session.startedAt)
                       .replace(QStringLiteral(".mp4"), QStringLiteral(".") + extension);
    const QString library = Recording::folderUrl(m_services.preferences);
    QDir().mkpath(library);
    QString error;
    if (!FileMove::moveNoReplace(media.absoluteFilePath(), QDir(library).filePath(name), &error)) {
        name = Recording::collisionName(name, recording.id);
        if (!FileMove::moveNoReplace(media.absoluteFilePath(), QDir(library).filePath(name), &error)) {
            // The folder stays, for the recovery at the next launch.
            diagnosticLog(QStringLiteral("tab recording not moved into the recordings folder: ") + error);
            co_return;
        }
    }
    recording.fileName = name;
    recording.meetingID = currentMeetingID();
    if (!recording.meetingID)
        recording.meetingID = meetingNear(session.startedAt);

    const QPointer<TabCaptureReceiver> self(this);
    if (extension == QStringLiteral("mp4")) {
        platform::MediaFiles* mediaFiles = &m_services.media;
        const QString file = QDir(library).filePath(name);
        QCoro::Task<std::optional<double>> measuring
            = offMainThread<std::optional<double>>(mediaFiles->workers(),
                                                 [mediaFiles, file] { return mediaFiles->duration(file); });
        const std::optional<double> measured = co_await std::move(measuring);
        if (!self)
            co_return;
        if (measured && *measured > 0)
            recording.duration = *measured;
    }
    if (m_services.makeThumbnail) {
        QCoro::Task<> picturing = m_services.makeThumbnail(recording);
        co_await std::move(picturing);
        if (!self)
            co_return;
    }

    QList<Recording> recordings = m_services.store.recordings();
    recordings.prepend(recording);
    m_services.store.setRecordings(recordings);
    m_services.store.saveRecordings();
    if (onFinished)
        onFinished(recording);
    QDir(session.folder).removeRecursively();
}

std::optional<QUuid> TabCaptureReceiver::meetingNear(const QDateTime& startedAt) const
{
    for (const Meeting& meeting : m_services.store.meetings()) {
        if (std::abs(meeting.date.msecsTo(startedAt)) < meetingNearSeconds * 1000)
            return meeting.id;
    }
    return std::nullopt;
}

} // namespace vimsel
