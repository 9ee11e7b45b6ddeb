#include "recordings/UnlistedRecordings.h"

#include "kit/DateTimeText.h"
#include "kit/OffMainThread.h"
#include "kit/OutsideText.h"
#include "platform/MediaFiles.h"
#include "recordings/RecordingThumbnails.h"
#include "store/DiagnosticLog.h"
#include "store/Preferences.h"
#include "store/Store.h"

#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QPointer>
#include <QRegularExpression>
#include <QSet>

namespace vimsel {

namespace {

const QStringList mediaSuffixes{QStringLiteral("mp4"), QStringLiteral("m4v"), QStringLiteral("mov"),
                                QStringLiteral("mkv"), QStringLiteral("webm"), QStringLiteral("avi")};

// A media file of a library folder that no record names.
struct Candidate {
    QString folder;
    QString name;
    QDateTime written;
    std::optional<double> duration;
};

// The library's folders, each once, cleaned.
QStringList libraryFolders(const Preferences& preferences)
{
    QStringList folders{Recording::folderUrl(preferences), Recording::defaultFolder()};
    folders += preferences.value(QString::fromLatin1(Recording::pastFoldersKey)).toStringList();
    QStringList clean;
    for (const QString& folder : std::as_const(folders)) {
        const QString path = QDir::cleanPath(folder);
        if (Recording::isLibraryFolder(path, preferences) && !clean.contains(path))
            clean.append(path);
    }
    return clean;
}

// The files that unfinished captures' markers name.
QSet<QString> markedFiles(const QString& inProgressFolder)
{
    QSet<QString> marked;
    const QFileInfoList folders = QDir(inProgressFolder).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks);
    for (const QFileInfo& folder : folders) {
        const std::optional<CaptureManifest> manifest = CaptureManifest::readFrom(folder.absoluteFilePath());
        if (!manifest || !manifest->moved)
            continue;
        if (const auto file = ConfinedPath::inside(QDir::cleanPath(manifest->moved->folder), manifest->moved->fileName))
            marked.insert(file->path());
    }
    return marked;
}

} // namespace

UnlistedRecordings::UnlistedRecordings(Services services)
    : m_services(std::move(services))
{
    if (!m_services.now)
        m_services.now = [] { return QDateTime::currentDateTimeUtc(); };
}

UnlistedRecordings::~UnlistedRecordings()
{
    *m_alive = false;
}

Recording UnlistedRecordings::fromName(const QString& fileName)
{
    static const QRegularExpression stamped(QStringLiteral(R"(^(\d{4}-\d\d-\d\d at \d\d\.\d\d\.\d\d)(?: (.*))?$)"));
    Recording recording;
    QString title = QFileInfo(fileName).completeBaseName();
    if (const QRegularExpressionMatch match = stamped.match(title); match.hasMatch()) {
        QDateTime date = QLocale::c().toDateTime(match.captured(1), QStringLiteral("yyyy-MM-dd 'at' HH.mm.ss"));
        if (date.isValid())
            recording.date = date.toUTC();
        title = match.captured(2);
    }
    recording.title = OutsideText::withoutControls(title).trimmed();
    recording.kind = recording.title.startsWith(QStringLiteral("Meeting")) ? Recording::Kind::meeting
                                                                            : Recording::Kind::screen;
    recording.fileName = fileName;
    return recording;
}

QCoro::Task<QList<Recording>> UnlistedRecordings::takeIn()
{
    const std::shared_ptr<bool> alive = m_alive;
    Store& store = m_services.store;
    Preferences& preferences = m_services.preferences;
    const QString key = QString::fromLatin1(listedFilesKey);
    const QStringList listedBefore = preferences.value(key).toStringList();
    QSet<QString> named;
    for (const Recording& recording : store.recordings()) {
        if (const std::optional<ConfinedPath> file = recording.file(preferences))
            named.insert(QDir::cleanPath(file->path()));
    }
    const QSet<QString> skipped = named + QSet<QString>(listedBefore.cbegin(), listedBefore.cend());

    // Listing, reading and measuring run on the media workers.
    platform::MediaFiles* media = &m_services.media;
    const QStringList folders = libraryFolders(preferences);
    const QString inProgress = m_services.inProgressFolder;
    const QDateTime settledBefore = m_services.now().addSecs(-settledSeconds);
    struct Scan {
        QStringList present;
        QList<Candidate> candidates;
    };
    QCoro::Task<Scan> scanning = offMainThread<Scan>(media->workers(), [=] {
        Scan scan;
        const QSet<QString> marked = markedFiles(inProgress);
        for (const QString& folder : folders) {
            const QFileInfoList files = QDir(folder).entryInfoList(QDir::Files | QDir::NoSymLinks, QDir::Name);
            for (const QFileInfo& file : files) {
                if (!mediaSuffixes.contains(file.suffix().toLower()))
                    continue;
                const QString path = QDir(folder).filePath(file.fileName());
                scan.present.append(path);
                if (skipped.contains(path) || marked.contains(path) || file.lastModified() > settledBefore)
                    continue;
                QDateTime written = file.birthTime();
                if (!written.isValid())
                    written = file.lastModified();
                scan.candidates.append({folder, file.fileName(), written.toUTC(), media->duration(path)});
            }
        }
        return scan;
    });
    const Scan scan = co_await std::move(scanning);
    if (!*alive)
        co_return {};

    QList<Recording> found;
    QStringList unreadable;
    const QString current = QDir::cleanPath(Recording::folderUrl(preferences));
    for (const Candidate& candidate : scan.candidates) {
        if (!candidate.duration || !(*candidate.duration > 0)) {
            unreadable.append(candidate.name);
            continue;
        }
        Recording recording = fromName(candidate.name);
        recording.id = QUuid::createUuid();
        if (!recording.date.isValid())
            recording.date = candidate.written;
        if (recording.title.isEmpty())
            recording.title = QStringLiteral("Recording ") + dateTimeText(recording.date);
        recording.duration = *candidate.duration;
        if (candidate.folder != current)
            recording.folderPath = candidate.folder;
        found.append(recording);
    }
    for (const Recording& recording : std::as_const(found)) {
        QCoro::Task<> picturing = RecordingThumbnails::make(recording, *media, preferences, store.directory());
        co_await std::move(picturing);
        if (!*alive)
            co_return {};
    }
    if (!found.isEmpty()) {
        QList<Recording> recordings = found + store.recordings();
        store.setRecordings(recordings);
        store.saveRecordings();
        // Listed only once their records are on disk, so that a kill before
        // leaves them for the next launch.
        if (!co_await store.written() || !*alive)
            co_return found;
        QStringList names;
        for (const Recording& recording : std::as_const(found))
            names.append(OutsideText::withoutControls(recording.fileName));
        diagnosticLog(QStringLiteral("recordings: took %1 file(s) no record named into the library: %2")
                          .arg(found.size())
                          .arg(names.join(QStringLiteral(", "))));
    }
    if (!unreadable.isEmpty()) {
        QStringList names;
        for (const QString& name : std::as_const(unreadable))
            names.append(OutsideText::withoutControls(name));
        diagnosticLog(QStringLiteral("recordings: left %1 file(s) no record named and of no readable length: %2")
                          .arg(unreadable.size())
                          .arg(names.join(QStringLiteral(", "))));
    }
    // What the library lists now, of the files still there.
    QStringList listed;
    for (const QString& path : scan.present) {
        const bool takenIn = std::any_of(found.cbegin(), found.cend(), [&](const Recording& recording) {
            const std::optional<ConfinedPath> file = recording.file(preferences);
            return file && QDir::cleanPath(file->path()) == path;
        });
        if (named.contains(path) || takenIn || listedBefore.contains(path))
            listed.append(path);
    }
    if (listed != listedBefore)
        preferences.setValue(key, listed);
    co_return found;
}

} // namespace vimsel
