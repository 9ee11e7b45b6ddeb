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

QCoro::Task<QJsonObject> TabCaptureReceiver::handle(QString op, std::optional<QString> id, QByteArray body,
                                                    QJsonObject fields)
{
    if (op == QStringLiteral("start"))
        co_return start(fields);
    if (op == QStringLiteral("chunk"))
        co_return chunk(id, body);
    if (op == QStringLiteral("finish"))
        co_return co_await finish(std::move(id), std::move(fields));
    co_return QJsonObject{{okKey, false}};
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
    const CaptureManifest manifest{Recording::Kind::meeting, title, currentMeetingID(), m_services.now(), std::nullopt};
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
    m_sessions.emplace(id, Session{folder, std::move(file), manifest});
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

QCoro::Task<QJsonObject> TabCaptureReceiver::finish(std::optional<QString> id, QJsonObject fields)
{
    const auto found = id ? m_sessions.find(*id) : m_sessions.end();
    if (found == m_sessions.end())
        co_return unknownRecording();
    const Session session = std::move(found->second);
    m_sessions.erase(found);
    session.file->close();
    const QJsonValue given = fields.value(QStringLiteral("duration"));
    const double duration = given.isDouble() && std::isfinite(given.toDouble()) && given.toDouble() >= 0
        ? given.toDouble()
        : double(session.manifest.startedAt.msecsTo(m_services.now())) / 1000;

    const QFileInfo media(session.file->fileName());
    if (!media.isFile() || media.size() <= smallestFile) {
        QDir(session.folder).removeRecursively();
        co_return QJsonObject{{okKey, true}};
    }
    const std::optional<Recording> recording = moveIntoLibrary(session, duration);
    // The folder stays, for the recovery at the next launch.
    if (!recording)
        co_return failure(QStringLiteral("could not move into the recordings folder"));

    Store& store = m_services.store;
    QList<Recording> recordings = store.recordings();
    recordings.prepend(*recording);
    store.setRecordings(recordings);
    store.saveRecordings();
    const QPointer<TabCaptureReceiver> self(this);
    const bool saved = co_await store.written();
    // Unsaved, the folder's marker still names the moved file for the
    // recovery at the next launch.
    if (!saved)
        co_return failure(QStringLiteral("could not save"));
    QDir(session.folder).removeRecursively();
    if (self)
        self->complete(*recording);
    co_return QJsonObject{{okKey, true}};
}

std::optional<Recording> TabCaptureReceiver::moveIntoLibrary(const Session& session, double duration)
{
    CaptureManifest manifest = session.manifest;
    manifest.meetingID = currentMeetingID();
    if (!manifest.meetingID)
        manifest.meetingID = meetingNear(manifest.startedAt);
    const QUuid recordingID = QUuid::createUuid();
    const QString media = session.file->fileName();
    const QString name = Recording::mediaFileName(QStringLiteral("Meeting (Meet tab)"), manifest.startedAt)
                             .replace(QStringLiteral(".mp4"), QStringLiteral(".") + QFileInfo(media).suffix());
    const QString library = Recording::folderUrl(m_services.preferences);
    QDir().mkpath(library);
    QString error;
    for (const QString& candidate : {name, Recording::collisionName(name, recordingID)}) {
        // The marker first: a kill after the move still finds the file by it.
        manifest.moved = CaptureManifest::Moved{recordingID, library, candidate, duration};
        if (!manifest.writeInto(session.folder, &error))
            break;
        if (FileMove::moveNoReplace(media, QDir(library).filePath(candidate), &error)) {
            if (std::optional<Recording> recording = manifest.movedRecording(m_services.preferences))
                return recording;
            error = QStringLiteral("the recordings folder is not the library's");
            break;
        }
    }
    diagnosticLog(QStringLiteral("tab recording not moved into the recordings folder: ") + error);
    return std::nullopt;
}

QCoro::Task<> TabCaptureReceiver::complete(Recording recording)
{
    const QPointer<TabCaptureReceiver> self(this);
    if (QFileInfo(recording.fileName).suffix() == QStringLiteral("mp4")) {
        platform::MediaFiles* mediaFiles = &m_services.media;
        const std::optional<ConfinedPath> path = recording.file(m_services.preferences);
        const QString file = path ? path->path() : QString();
        QCoro::Task<std::optional<double>> measuring
            = offMainThread<std::optional<double>>(mediaFiles->workers(),
                                                 [mediaFiles, file] { return mediaFiles->duration(file); });
        const std::optional<double> measured = co_await std::move(measuring);
        if (!self)
            co_return;
        if (measured && *measured > 0) {
            recording.duration = *measured;
            m_services.store.changeRecording(recording.id, [length = *measured](Recording& stored) {
                stored.duration = length;
            });
        }
    }
    if (hookFilled(bool(m_services.makeThumbnail), "meetings: the tab capture", "make thumbnail")) {
        QCoro::Task<> picturing = m_services.makeThumbnail(recording);
        co_await std::move(picturing);
        if (!self)
            co_return;
    }
    if (onFinished)
        onFinished(recording);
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
