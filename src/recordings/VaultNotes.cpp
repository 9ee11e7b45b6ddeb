#include "recordings/VaultNotes.h"

#include "kit/OutsideText.h"
#include "meetings/api/MeetingTitles.h"
#include "recordings/VaultNoteText.h"
#include "store/DiagnosticLog.h"
#include "store/SafeFileWriter.h"
#include "store/Store.h"

#include <QDir>
#include <QFileInfo>

namespace vimsel {

namespace {

QString expandHome(const QString& path)
{
    if (path == QStringLiteral("~"))
        return QDir::homePath();
    if (path.startsWith(QStringLiteral("~/")))
        return QDir::homePath() + path.mid(1);
    return path;
}

} // namespace

VaultNotes::VaultNotes(Store& store, const Preferences& preferences, Hooks hooks)
    : m_store(store)
    , m_preferences(preferences)
    , m_hooks(std::move(hooks))
{
}

QString VaultNotes::vaultPath() const
{
    return expandHome(m_store.settings().obsidianVaultPath);
}

std::optional<QString> VaultNotes::exportMeetingToObsidian(const QUuid& meetingID)
{
    if (!m_store.settings().obsidianExport)
        return std::nullopt;
    const std::optional<Meeting> meeting = m_store.meeting(meetingID);
    if (!meeting)
        return std::nullopt;
    QString video;
    for (const Recording& recording : m_store.recordings()) {
        if (recording.meetingID == meetingID) {
            const std::optional<ConfinedPath> file = recording.file(m_preferences);
            if (!recording.isVideoRemoved() && file)
                video = file->path();
            break;
        }
    }
    QString failure;
    const std::optional<QString> path =
        writeObsidianNote(meetingID, MeetingTitles::meetingDisplayTitle(*meeting), meeting->date, meeting->notePath,
                          std::nullopt, VaultNoteText::meetingFrontMatter(*meeting, video),
                          VaultNoteText::meetingBody(*meeting), &failure);
    if (!path)
        return failure;
    if (meeting->notePath != path)
        m_store.changeMeeting(meetingID, [&path](Meeting& stored) { stored.notePath = path; });
    return std::nullopt;
}

void VaultNotes::exportRecordingToObsidian(const QUuid& recordingID)
{
    if (!m_store.settings().obsidianExport)
        return;
    const std::optional<Recording> recording = m_store.recording(recordingID);
    if (!recording)
        return;
    if (recording->meetingID) {
        exportMeetingToObsidian(*recording->meetingID);
        return;
    }
    if (!recording->summary)
        return;
    const std::optional<ConfinedPath> file = recording->file(m_preferences);
    const QString video = recording->isVideoRemoved() || !file ? QString() : file->path();
    const std::optional<QString> path =
        writeObsidianNote(recordingID, recording->title, recording->date, recording->notePath,
                          QStringLiteral("Recordings"), VaultNoteText::recordingFrontMatter(*recording, video),
                          VaultNoteText::recordingBody(*recording));
    if (path && recording->notePath != path)
        m_store.changeRecording(recordingID, [&path](Recording& stored) { stored.notePath = path; });
}

std::optional<QString> VaultNotes::writeObsidianNote(const QUuid& id, const QString& title, const QDateTime& date,
                                                     const std::optional<QString>& existingPath,
                                                     const std::optional<QString>& subfolder,
                                                     const QMap<QString, QString>& frontMatter, const QString& body,
                                                     QString* failure)
{
    const QString vault = vaultPath();
    if (!QFileInfo::exists(vault)) {
        diagnosticLog(QStringLiteral("obsidian vault not found at ") + vault);
        if (failure)
            *failure = QStringLiteral("the vault folder ") + OutsideText::isolated(vault) + QStringLiteral(" wasn't found");
        return std::nullopt;
    }
    const QString notesFolder = QDir(vault).filePath(m_store.settings().obsidianFolder);
    const QString folder = subfolder ? QDir(notesFolder).filePath(*subfolder) : notesFolder;
    QDir().mkpath(folder);
    QString path = QDir(folder).filePath(VaultNoteText::fileName(title, date));
    // Two records with the same day and title keep two notes.
    if (isTakenByOther(path, id))
        path = QDir(folder).filePath(VaultNoteText::distinctFileName(VaultNoteText::fileName(title, date), id));
    QString error;
    if (!SafeFileWriter::write(path, VaultNoteText::note(title, frontMatter, body).toUtf8(),
                               SafeFileWriter::privateMode, &error)) {
        // The old note stays, and the stored path with it.
        diagnosticLog(QStringLiteral("obsidian export failed: ") + error);
        if (failure)
            *failure = error;
        return std::nullopt;
    }
    // The new note is in place before the old one goes.
    if (existingPath && QDir::cleanPath(*existingPath) != QDir::cleanPath(path))
        removeOldNote(*existingPath, notesFolder);
    return path;
}

bool VaultNotes::isTakenByOther(const QString& path, const QUuid& id) const
{
    const QString clean = QDir::cleanPath(path);
    for (const Meeting& meeting : m_store.meetings()) {
        if (meeting.id != id && meeting.notePath && QDir::cleanPath(*meeting.notePath) == clean)
            return true;
    }
    for (const Recording& recording : m_store.recordings()) {
        if (recording.id != id && recording.notePath && QDir::cleanPath(*recording.notePath) == clean)
            return true;
    }
    return false;
}

void VaultNotes::removeOldNote(const QString& path, const QString& notesFolder) const
{
    // A stored path is never trusted to point where notes are: only a
    // regular note file whose real path is inside the notes folder goes.
    const QFileInfo old(path);
    if (old.isSymLink() || !old.isFile() || old.suffix() != QStringLiteral("md"))
        return;
    const QString root = QFileInfo(notesFolder).canonicalFilePath();
    const QString real = old.canonicalFilePath();
    if (root.isEmpty() || !real.startsWith(root + QLatin1Char('/')))
        return;
    QFile::remove(real);
}

bool VaultNotes::obsidianVaultExists() const
{
    return QFileInfo(vaultPath()).isDir();
}

void VaultNotes::chooseObsidianVault()
{
    if (!hookFilled(bool(m_hooks.chooseFolder), "recordings: vault notes", "choose folder"))
        return;
    const std::optional<QString> chosen = m_hooks.chooseFolder(obsidianVaultExists() ? vaultPath() : QString());
    if (!chosen || chosen->isEmpty())
        return;
    QString path = QDir::cleanPath(*chosen);
    const QString home = QDir::cleanPath(QDir::homePath());
    if (path == home || path.startsWith(home + QLatin1Char('/')))
        path = QStringLiteral("~") + path.mid(home.size());
    Settings settings = m_store.settings();
    settings.obsidianVaultPath = path;
    m_store.setSettings(settings);
}

QString VaultNotes::obsidianNoteLocation(const QString& notePath) const
{
    const QString vault = QDir::cleanPath(vaultPath());
    const QString note = QDir::cleanPath(notePath);
    QString relative;
    if (note.startsWith(vault + QLatin1Char('/'))) {
        relative = note.mid(vault.size() + 1);
    } else {
        const QStringList parts = note.split(QLatin1Char('/'), Qt::SkipEmptyParts);
        relative = parts.mid(std::max<qsizetype>(0, parts.size() - 2)).join(QLatin1Char('/'));
    }
    return relative.split(QLatin1Char('/'), Qt::SkipEmptyParts).join(QStringLiteral(" \u203a "));
}

void VaultNotes::openObsidianNote(const QString& notePath)
{
    const QString absolute = QFileInfo(notePath).absoluteFilePath();
    if (m_hooks.handlesScheme && m_hooks.handlesScheme(QStringLiteral("obsidian"))
        && hookFilled(bool(m_hooks.openUrl), "recordings: vault notes", "open url")) {
        QUrl link(QStringLiteral("obsidian://open"));
        link.setQuery(QStringLiteral("path=") + QString::fromLatin1(QUrl::toPercentEncoding(absolute)));
        m_hooks.openUrl(link);
        return;
    }
    if (hookFilled(bool(m_hooks.openFile), "recordings: vault notes", "open file"))
        m_hooks.openFile(QFileInfo(absolute).absolutePath(), QFileInfo(absolute).fileName());
}

} // namespace vimsel
