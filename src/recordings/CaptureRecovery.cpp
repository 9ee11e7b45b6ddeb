/*
 * Turns the capture folders left in the in-progress folder into library recordings, one folder
 * after another. recoverAll() passes each folder to recover(), which has the parts tested on a
 * pool thread, joins them or moves the tab file into the library, measures the result, has its
 * pictures made and ends in keep(). The capture folder is deleted after the record is written, so
 * a failed join or move leaves the media where it was. Coroutines share a flag with the object and
 * look at it after a wait, before they touch members again.
 */
#include "recordings/CaptureRecovery.h"

#include "kit/DateTimeText.h"
#include "kit/OffMainThread.h"
#include "meetings/VideoPartJoin.h"
#include "platform/LogText.h"
#include "platform/MediaFiles.h"
#include "recordings/RecordingThumbnails.h"
#include "store/DiagnosticLog.h"
#include "store/FileMove.h"
#include "store/Store.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonDocument>

#include <algorithm>

namespace vimsel {

namespace {

const QString tabFile = QStringLiteral("tab.webm");

// The ".mp4" files of a folder, by name.
QStringList partFiles(const QString& folder)
{
    QStringList parts;
    const QFileInfoList entries = QDir(folder).entryInfoList(QDir::Files | QDir::Hidden | QDir::NoSymLinks);
    for (const QFileInfo& entry : entries) {
        if (entry.suffix() == QStringLiteral("mp4"))
            parts.append(entry.absoluteFilePath());
    }
    // This order is the order in which VideoPartJoin gets the parts, so it decides the sequence of
    // the movie. The comparison is by plain text: "a-02.mp4" comes before "a-10.mp4".
    std::sort(parts.begin(), parts.end());
    return parts;
}

// The oldest time a media file of the folder was written, for media that
// lost its manifest.
QDateTime oldestMedia(const QStringList& files)
{
    // Starts invalid, so the first file's time is taken whatever it is. Files written at 10:05 and
    // 10:02 give 10:02; an empty list gives the present time, so the caller gets a valid date.
    QDateTime oldest;
    for (const QString& file : files) {
        const QDateTime written = QFileInfo(file).lastModified().toUTC();
        if (!oldest.isValid() || written < oldest)
            oldest = written;
    }
    return oldest.isValid() ? oldest : QDateTime::currentDateTimeUtc();
}

// `name` in `folder`, or its variant with the id when it is taken.
QString freeName(const QString& folder, const QString& name, const QUuid& id)
{
    return QFileInfo::exists(QDir(folder).filePath(name)) ? Recording::collisionName(name, id) : name;
}

} // namespace

CaptureRecovery::CaptureRecovery(Services services)
    : m_services(std::move(services))
    , m_unlisted({m_services.store, m_services.preferences, m_services.media, m_services.inProgressFolder, {}})
{
}

// Running coroutines hold their own copy of the pointer, so they can still read the flag once the
// members are gone.
CaptureRecovery::~CaptureRecovery()
{
    *m_alive = false;
}

QCoro::Task<QList<Recording>> CaptureRecovery::recoverAll()
{
    const std::shared_ptr<bool> alive = m_alive;
    // Hidden folders count as well. Links are left out, because recover() moves media out of a
    // folder and deletes it with its contents, which must not reach a folder elsewhere.
    const QFileInfoList entries = QDir(m_services.inProgressFolder).entryInfoList(QDir::AllEntries | QDir::Hidden
                                                                                  | QDir::NoDotAndDotDot | QDir::NoSymLinks);
    QList<Recording> recovered;
    for (const QFileInfo& entry : entries) {
        if (!entry.isDir())
            continue;
        std::optional<Recording> recording = co_await recover(entry.absoluteFilePath());
        if (!*alive)
            co_return recovered;
        if (recording)
            recovered.append(*recording);
    }
    // Comes after the loop, when the recovered files already have their records; run earlier, it
    // would meet library files whose records are still to be made. Only the local list is used
    // after this wait, so the flag needs no further look.
    co_await m_unlisted.takeIn();
    co_return recovered;
}

QCoro::Task<QStringList> CaptureRecovery::usableParts(QString folder)
{
    platform::MediaFiles* media = &m_services.media;
    const QStringList parts = partFiles(folder);
    // The lambda captures the media service and the list, not `this`, so the pool thread touches
    // no member of an object that may be destroyed meanwhile.
    QCoro::Task<QStringList> testing = offMainThread<QStringList>(media->workers(), [media, parts] {
        QStringList usable;
        for (const QString& part : parts) {
            const std::optional<double> length = media->duration(part);
            // Written as a negated comparison so that a length that is not a number is left out
            // too. A part of exactly 0.5 s is dropped, one of 0.6 s goes on to the track test.
            if (!length || !(*length > shortestPart))
                continue;
            const std::optional<platform::MediaFiles::Tracks> tracks = media->tracks(part);
            if (tracks && (tracks->audio || tracks->video))
                usable.append(part);
        }
        return usable;
    });
    co_return co_await std::move(testing);
}

QCoro::Task<std::optional<Recording>> CaptureRecovery::keep(Recording recording, QString folder)
{
    Store& store = m_services.store;
    // Works on a copy of the list and hands it back whole, with no wait in between, so no other
    // main-thread change to the list can be lost.
    QList<Recording> recordings = store.recordings();
    recordings.prepend(recording);
    store.setRecordings(recordings);
    store.saveRecordings();
    // The folder goes once the record is on disk, so that a kill before
    // leaves it for the next launch.
    if (co_await store.written())
        QDir(folder).removeRecursively();
    // The recording is returned even when the write failed: it is in the store's list by then, and
    // its folder is still there.
    co_return recording;
}

QCoro::Task<std::optional<Recording>> CaptureRecovery::recover(QString folder)
{
    const std::shared_ptr<bool> alive = m_alive;
    const std::optional<CaptureManifest> read = CaptureManifest::readFrom(folder);
    const QStringList parts = co_await usableParts(folder);
    if (!*alive)
        co_return std::nullopt;
    const QFileInfo tab(QDir(folder).filePath(tabFile));
    // The tab file counts only when no part is usable. An empty file or a link does not qualify.
    const bool hasTab = parts.isEmpty() && tab.isFile() && !tab.isSymLink() && tab.size() > 0;
    if (parts.isEmpty() && !hasTab) {
        // The media left for the recordings folder before its record was
        // kept: the manifest's marker names the file.
        const std::optional<Recording> moved = read ? read->movedRecording(m_services.preferences) : std::nullopt;
        const std::optional<ConfinedPath> movedFile = moved ? moved->file(m_services.preferences) : std::nullopt;
        // A record that is already in the store must not be added twice. In that case control
        // falls through to the removal below, since the folder has nothing more to give.
        if (moved && !m_services.store.recording(moved->id) && movedFile
            && movedFile->kind() == ConfinedPath::Kind::file) {
            diagnosticLog(QStringLiteral("recovery: recorded ") + platform::LogText::escaped(moved->fileName)
                          + QStringLiteral(", moved before its record was kept"));
            QCoro::Task<> picturing = RecordingThumbnails::make(*moved, m_services.media, m_services.preferences,
                                                                m_services.store.directory());
            co_await std::move(picturing);
            if (!*alive)
                co_return std::nullopt;
            co_return co_await keep(*moved, folder);
        }
        // Reached when there is no usable part, no tab file and no moved file that lacks a record.
        // A folder whose parts are all too short or have no tracks ends here as well.
        QDir(folder).removeRecursively();
        co_return std::nullopt;
    }
    CaptureManifest manifest;
    if (read)
        manifest = *read;
    else
        manifest.startedAt = oldestMedia(hasTab ? QStringList{tab.absoluteFilePath()} : parts);

    Recording recording;
    // The id is needed before the file name is settled, because freeName() may build it into the
    // name.
    recording.id = QUuid::createUuid();
    recording.kind = manifest.kind;
    const QString base = manifest.kind == Recording::Kind::meeting ? QStringLiteral("Meeting") : QStringLiteral("Recording");
    QString fileName = Recording::mediaFileName(base + QStringLiteral(" (recovered)"), manifest.startedAt);
    // A manifest title wins over the dated one: "Standup" becomes "Standup (recovered)".
    recording.title = manifest.title.value_or(QStringLiteral("Recording ") + dateTimeText(manifest.startedAt))
        + QStringLiteral(" (recovered)");
    recording.date = manifest.startedAt;
    // A meeting that was never stored (killed before anything was heard)
    // leaves a movie of its own, transcribed as a recording.
    if (manifest.meetingID && m_services.store.meeting(*manifest.meetingID))
        recording.meetingID = manifest.meetingID;

    const QString library = Recording::folderUrl(m_services.preferences);
    QDir().mkpath(library);
    if (!parts.isEmpty()) {
        fileName = freeName(library, fileName, recording.id);
        const std::optional<CaptureError> failed
            = co_await VideoPartJoin::join(m_services.media, parts, QDir(library).filePath(fileName));
        // Leaves before keep(), so the capture folder and its parts remain for another attempt.
        if (failed || !*alive)
            co_return std::nullopt;
    } else {
        // The tab file is moved without conversion, so the name has to carry its own extension:
        // "X.mp4" turns into "X.webm" before the check for a taken name.
        fileName = freeName(library, fileName.replace(QStringLiteral(".mp4"), QStringLiteral(".webm")), recording.id);
        if (!FileMove::moveNoReplace(tab.absoluteFilePath(), QDir(library).filePath(fileName)))
            co_return std::nullopt;
    }
    recording.fileName = fileName;

    platform::MediaFiles* media = &m_services.media;
    const QString file = QDir(library).filePath(fileName);
    QCoro::Task<std::optional<double>> measuring
        = offMainThread<std::optional<double>>(media->workers(), [media, file] { return media->duration(file); });
    // A length that cannot be read becomes 0; the recording is kept all the same.
    recording.duration = (co_await std::move(measuring)).value_or(0);
    if (!*alive)
        co_return std::nullopt;
    // Made before keep(), while the capture folder still exists, and after the file name is set,
    // which the recording needs to lead to its media.
    QCoro::Task<> picturing
        = RecordingThumbnails::make(recording, m_services.media, m_services.preferences, m_services.store.directory());
    co_await std::move(picturing);
    if (!*alive)
        co_return std::nullopt;
    co_return co_await keep(recording, folder);
}

} // namespace vimsel
