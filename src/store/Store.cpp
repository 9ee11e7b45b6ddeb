/*
 * Keeps settings, history, meetings and recordings in memory on the main thread and hands their
 * writing to one StoreWriter queue. A change goes into the member first and reaches the disk
 * through a queued job that works on its own copies. The queue runs in order, so a backup queued
 * before a save copies the older file, and whenWritten() learns how earlier writes ended by
 * queueing behind them. Construction loads, backs up and migrates, in that order.
 */
#include "store/Store.h"

#include "kit/DesktopApps.h"
#include "kit/Latch.h"
#include "platform/FileTrash.h"
#include "store/DataFolder.h"
#include "store/DiagnosticLog.h"
#include "store/JsonCoding.h"
#include "store/Preferences.h"
#include "store/StoreBackups.h"
#include "store/StoreMigrations.h"
#include "store/StoreWriter.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QPointer>

#include <algorithm>
#include <array>

namespace vimsel {

namespace {

// A write's answer, handed to `done` on the main thread while the store lives.
void answerOnMainThread(const QPointer<const Store>& self, const std::function<void(bool saved)>& done, bool saved)
{
    // The check of self runs on the main thread, where the store is also destroyed, so the store
    // cannot go away between the check and the call.
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [self, done, saved] {
            if (self && done)
                done(saved);
        },
        Qt::QueuedConnection);
}

template <typename Record>
QList<Record> loadList(const StoreFile& file)
{
    const std::optional<QJsonValue> json = file.readJson();
    if (!json)
        return {};
    std::optional<QList<Record>> list = json::readArray<Record>(*json, &Record::fromJson);
    // JSON that does not decode as a list of records gives an empty list; for the recordings, the
    // mark lets migrate() tell that from a list that is really empty.
    if (!list) {
        file.markUnreadable();
        return {};
    }
    return std::move(*list);
}

// Null, "", [] and {}: what a record leaves out when it writes itself.
bool isEmptyValue(const QJsonValue& value)
{
    return value.isNull() || value.isUndefined() || (value.isString() && value.toString().isEmpty())
        || (value.isArray() && value.toArray().isEmpty()) || (value.isObject() && value.toObject().isEmpty());
}

// Whether what was written keeps every element of a stored list or map.
// List items are matched in any order (a set may come back sorted); a map
// or record may gain keys (a default filled in) but loses none that held a
// value; a plain value inside a record may be normalised.
bool keepsElements(const QJsonValue& written, const QJsonValue& stored)
{
    if (stored.isNull() || stored.isUndefined())
        return true;
    if (stored.isArray()) {
        if (!written.isArray())
            return false;
        QJsonArray left = written.toArray();
        for (const QJsonValue& item : stored.toArray()) {
            // Plain items need the equality test because keepsElements() answers true for them
            // whatever their value; for lists and records its own answer is enough.
            const auto match = std::find_if(left.begin(), left.end(), [&](const QJsonValueRef& candidate) {
                return keepsElements(candidate, item) && (item.isArray() || item.isObject() || candidate == item);
            });
            if (match == left.end())
                return false;
            // Each match is used up, so duplicates count: stored ["a","a"] against written ["a"]
            // finds the first and fails on the second.
            left.erase(match);
        }
        return true;
    }
    if (stored.isObject()) {
        if (!written.isObject())
            return false;
        const QJsonObject kept = written.toObject();
        const QJsonObject object = stored.toObject();
        for (auto it = object.constBegin(); it != object.constEnd(); ++it) {
            if (!kept.contains(it.key())) {
                if (!isEmptyValue(*it))
                    return false;
                continue;
            }
            if ((it->isArray() || it->isObject()) && !keepsElements(kept.value(it.key()), *it))
                return false;
        }
        return true;
    }
    return true;
}

// Whether a list or map stored in settings.json lost an element in decoding
// (one bad element drops a whole list), so the next save would lose it.
bool settingsDroppedStoredLists(const QJsonValue& stored, const Settings& decoded)
{
    const QJsonObject object = stored.toObject();
    const QJsonObject written = decoded.toJson();
    // Judges the stored lists and maps by what the decoded settings would write back; a key that
    // toJson() does not write is passed over.
    for (auto it = object.constBegin(); it != object.constEnd(); ++it) {
        if ((it->isArray() || it->isObject()) && written.contains(it.key())
            && !keepsElements(written.value(it.key()), *it))
            return true;
    }
    return false;
}

// The list is copied here; encoding and writing happen on the queue.
template <typename Record>
void queueListSave(const StoreFile& file, const QList<Record>& list)
{
    StoreWriter::shared().async([file, list] {
        const QJsonArray array = json::writeArray(list, [](const Record& record) { return record.toJson(); });
        file.write(QJsonDocument(array).toJson(QJsonDocument::Compact));
    });
}

} // namespace

// m_directory is declared ahead of the four files, so it is set when they are built from it. The
// timer is ready before migrate(), which may schedule a save, and the launch backup is queued
// ahead of the writes migration queues.
Store::Store(const QString& directory, Services services, QObject* parent)
    : QObject(parent)
    , m_directory(QDir::cleanPath(directory))
    , m_preferences(services.preferences)
    , m_trash(services.trash)
    , m_onDeviceModelAvailable(services.onDeviceModelAvailable)
    , m_settingsFile(m_directory, QStringLiteral("settings.json"), StoreFile::settingsByteLimit)
    , m_historyFile(m_directory, QStringLiteral("history.json"), StoreFile::historyByteLimit)
    , m_meetingsFile(m_directory, QStringLiteral("meetings.json"), StoreFile::meetingsByteLimit)
    , m_recordingsFile(m_directory, QStringLiteral("recordings.json"), StoreFile::recordingsByteLimit)
{
    m_settingsSave.setSingleShot(true);
    m_settingsSave.setInterval(settingsSaveDelayMs);
    connect(&m_settingsSave, &QTimer::timeout, this, [this] {
        if (m_settingsPending)
            saveSettings();
    });

    ensurePrivateFolder(m_directory);
    m_readOnly = !isWritableFolder(m_directory);
    if (m_readOnly)
        diagnosticLog(QStringLiteral("store: the data folder ") + m_directory
                      + QStringLiteral(" is read-only; changes will not be saved"));
    load();
    backup(QStringLiteral("launch"));
    migrate();
}

Store::~Store()
{
    // The timer dies with the store, so a change still waiting for it is queued here, and flush()
    // then waits for that write as well.
    if (m_settingsPending)
        saveSettings();
    flush();
}

namespace {

// Until the application installs the desktop's trash, nothing can be trashed.
class NoTrash final : public platform::FileTrash {
public:
    std::optional<QString> trashFile(const QString&) override { return std::nullopt; }
    bool restoreFile(const QString&, const QString&) override { return false; }
};

platform::FileTrash*& sharedTrash()
{
    static platform::FileTrash* trash = nullptr;
    return trash;
}

} // namespace

void Store::installTrash(platform::FileTrash& trash)
{
    // The pointer is read once, when shared() first builds the store; a later call does not change
    // that store's trash. The object is not owned and must live as long as the store.
    sharedTrash() = &trash;
}

Store& Store::shared()
{
    // Lives until the process ends; never replaced.
    static NoTrash noTrash;
    static Store* store = new Store(dataFolderPath(),
                                    Services{Preferences::shared(), sharedTrash() ? *sharedTrash() : noTrash});
    return *store;
}

void Store::load()
{
    // Settings that decode with a list cut short are still used, but the file is marked; if
    // nothing decodes, m_settings keeps its defaults.
    if (const std::optional<QJsonValue> json = m_settingsFile.readJson()) {
        if (std::optional<Settings> settings = Settings::fromJson(*json)) {
            if (settingsDroppedStoredLists(*json, *settings))
                m_settingsFile.markUnreadable();
            m_settings = std::move(*settings);
        } else {
            m_settingsFile.markUnreadable();
        }
    }
    m_history = loadList<HistoryEntry>(m_historyFile);
    m_meetings = loadList<Meeting>(m_meetingsFile);
    m_recordings = loadList<Recording>(m_recordingsFile);
}

void Store::migrate()
{
    Settings settings = m_settings;
    migrateDefaultShortcuts(settings);
    migrateAccountAddress(settings);
    // The once-only steps' marks are written together, before the settings
    // those steps changed.
    QVariantMap marks;
    migrateOrbCursor(settings, m_preferences, marks);
    const Settings beforeArrow = settings;
    migrateArrowCursor(settings, m_preferences, marks);
    // Clears in memory the status each recording was loaded with; nothing here queues
    // recordings.json.
    for (Recording& recording : m_recordings)
        recording.status.reset();
    // A list that did not load may name folders of its own: seeded once it does.
    if (!m_recordingsFile.isMarkedUnreadable())
        seedPastRecordingsFolders(m_recordings, m_preferences, marks);
    if (!marks.isEmpty())
        m_preferences.setValues(marks);
    // Comes after the marks are stored, because fileFault() is given the preferences they went
    // into.
    logRecordsWithoutFiles();
    setSettings(settings);
    if (!(settings == beforeArrow))
        saveSettings();

    // If the steps above changed the settings, a change by this one falls within the 0.4 s delay
    // and is written when the timer fires, or by ~Store().
    migrateEngines(settings, m_onDeviceModelAvailable);
    setSettings(settings);
}

void Store::logRecordsWithoutFiles() const
{
    for (const Recording& recording : m_recordings) {
        const std::optional<QString> fault = recording.fileFault(m_preferences);
        if (fault && !recording.isVideoRemoved())
            diagnosticLog(QStringLiteral("store: the recording ") + json::uuidText(recording.id)
                          + QStringLiteral(" reaches no file (") + *fault + QStringLiteral("); it stays listed without it"));
    }
}

void Store::setSettings(const Settings& settings)
{
    // Compared before the assignment, which would make the two equal. The signal goes out even for
    // an equal value; the save depends on the difference.
    const bool changed = !(settings == m_settings);
    m_settings = settings;
    Q_EMIT settingsChanged();
    if (changed)
        scheduleSave();
}

// Replaces the list in memory and signals; a caller that wants it kept must also call
// saveHistory(). Neither keepHistory nor historyLimit is applied here.
void Store::setHistory(const QList<HistoryEntry>& history)
{
    m_history = history;
    Q_EMIT historyChanged();
}

void Store::setMeetings(const QList<Meeting>& meetings)
{
    m_meetings = meetings;
    Q_EMIT meetingsChanged();
}

void Store::setRecordings(const QList<Recording>& recordings)
{
    m_recordings = recordings;
    Q_EMIT recordingsChanged();
}

void Store::scheduleSave()
{
    // Read before start(), which makes the timer active. Changes at 0, 100 and 300 ms give one
    // write at 0 ms and, since each restarts the 400 ms delay, one more at 700 ms with the last
    // value.
    const bool quiet = !m_settingsSave.isActive();
    m_settingsSave.start();
    if (quiet)
        saveSettings();
    else
        m_settingsPending = true;
}

void Store::saveSettings()
{
    // Cleared here because the bytes encoded below hold the latest change. The job gets finished
    // bytes, so later changes do not affect it.
    m_settingsPending = false;
    const QByteArray bytes = QJsonDocument(m_settings.toJson()).toJson(QJsonDocument::Indented);
    StoreWriter::shared().async([file = m_settingsFile, bytes] { file.write(bytes); });
}

void Store::saveHistory()
{
    queueListSave(m_historyFile, m_history);
}

void Store::saveMeetings()
{
    queueListSave(m_meetingsFile, m_meetings);
}

void Store::saveMeetings(std::function<void(bool saved)> done)
{
    const QPointer<const Store> self(this);
    StoreWriter::shared().async([file = m_meetingsFile, list = m_meetings, self, done = std::move(done)] {
        const QJsonArray array = json::writeArray(list, [](const Meeting& meeting) { return meeting.toJson(); });
        answerOnMainThread(self, done, file.write(QJsonDocument(array).toJson(QJsonDocument::Compact)));
    });
}

void Store::saveRecordings()
{
    queueListSave(m_recordingsFile, m_recordings);
}

void Store::backup(const QString& reason)
{
    StoreWriter::shared().async([backups = StoreBackups(m_directory), reason, now = QDateTime::currentDateTime()] {
        backups.backup(reason, now);
    });
}

void Store::flush() const
{
    // Answers posted by answerOnMainThread() need the event loop, so a done callback may still be
    // outstanding when this returns.
    StoreWriter::shared().flush();
}

void Store::whenWritten(std::function<void(bool saved)> done) const
{
    const QPointer<const Store> self(this);
    // This job writes nothing; it waits its turn behind the queued writes and then asks each file
    // about its last one. It holds copies, so it relies on copies of a StoreFile sharing that
    // result. One failed file makes the answer false.
    StoreWriter::shared().async([files = std::array{m_settingsFile, m_historyFile, m_meetingsFile, m_recordingsFile}, self,
                       done = std::move(done)] {
        answerOnMainThread(self, done, std::none_of(files.cbegin(), files.cend(), [](const StoreFile& file) {
                               return file.lastWriteFailed();
                           }));
    });
}

QCoro::Task<bool> Store::written() const
{
    const auto latch = std::make_shared<Latch>();
    const auto saved = std::make_shared<bool>(false);
    whenWritten([latch, saved](bool ok) {
        *saved = ok;
        // The result is stored before the latch opens, because the waiting coroutine reads it once
        // resumed.
        latch->open();
    });
    co_await latch->wait();
    co_return std::move(*saved);
}

void Store::emitHistoryChangedWhenWritten()
{
    QPointer<Store> self(this);
    // The result is ignored: views are told even when the write failed, since m_history has
    // changed anyway. Callers queue saveHistory() first, so this waits behind that write.
    whenWritten([self](bool) {
        if (self)
            Q_EMIT self->historyChanged();
    });
}

void Store::addHistory(const HistoryEntry& entry)
{
    if (!m_settings.keepHistory)
        return;
    // New entries go to the front, so cutting the list to historyLimit drops the ones at the back:
    // the 5,001st entry pushes out the last.
    m_history.prepend(entry);
    if (m_history.size() > historyLimit)
        m_history.resize(historyLimit);
    saveHistory();
    emitHistoryChangedWhenWritten();
}

void Store::deleteHistory(const QSet<QUuid>& ids)
{
    m_history.removeIf([&ids](const HistoryEntry& entry) { return ids.contains(entry.id); });
    saveHistory();
    emitHistoryChangedWhenWritten();
}

void Store::learnWord(const QString& word, const QString& soundsLike)
{
    // Case is ignored: with "Qt" in the vocabulary, "QT" adds nothing, and its soundsLike is
    // dropped.
    const QString lower = word.toLower();
    const bool known = std::any_of(m_settings.vocabulary.cbegin(), m_settings.vocabulary.cend(),
                                   [&lower](const VocabEntry& entry) { return entry.term.toLower() == lower; });
    if (known)
        return;
    Settings settings = m_settings;
    VocabEntry entry;
    entry.term = word;
    entry.soundsLike = soundsLike;
    entry.autoLearned = true;
    settings.vocabulary.append(entry);
    setSettings(settings);
}

WritingStyle Store::appStyle(const std::optional<QString>& bundleID) const
{
    // Rules are tried in their stored order and the first match wins; no id or no match gives the
    // default style.
    if (bundleID) {
        // A rule's macOS id also names the app by its Linux ids.
        for (const AppStyleRule& rule : m_settings.appStyles) {
            if (DesktopApps::isApp(*bundleID, rule.bundleID))
                return rule.style;
        }
    }
    return m_settings.defaultStyle;
}

std::optional<Recording> Store::recording(const QUuid& id) const
{
    for (const Recording& recording : m_recordings) {
        if (recording.id == id)
            return recording;
    }
    return std::nullopt;
}

bool Store::changeRecording(const QUuid& id, const std::function<void(Recording&)>& change)
{
    for (Recording& stored : m_recordings) {
        if (stored.id == id) {
            // The callback gets the stored record itself while the list is being walked, so it
            // must not add or remove recordings. The save copies the list after directly connected
            // slots have run.
            change(stored);
            Q_EMIT recordingsChanged();
            saveRecordings();
            return true;
        }
    }
    return false;
}

std::optional<Meeting> Store::meeting(const QUuid& id) const
{
    for (const Meeting& meeting : m_meetings) {
        if (meeting.id == id)
            return meeting;
    }
    return std::nullopt;
}

bool Store::changeMeeting(const QUuid& id, const std::function<void(Meeting&)>& change)
{
    for (Meeting& stored : m_meetings) {
        if (stored.id == id) {
            // As in changeRecording(), the callback must leave the list itself alone.
            change(stored);
            Q_EMIT meetingsChanged();
            saveMeetings();
            return true;
        }
    }
    return false;
}

void Store::updateMeeting(const Meeting& meeting)
{
    // Replaces the whole record, including fields changed since the caller took its copy. An
    // unknown id is ignored, so a late update does not bring back a deleted meeting.
    for (Meeting& stored : m_meetings) {
        if (stored.id == meeting.id) {
            stored = meeting;
            Q_EMIT meetingsChanged();
            saveMeetings();
            return;
        }
    }
}

void Store::deleteMeeting(const QUuid& id)
{
    // Queued ahead of the save below, so the copy of meetings.json is made before the file loses
    // the meeting.
    backup(QStringLiteral("before-delete"));
    m_meetings.removeIf([&id](const Meeting& meeting) { return meeting.id == id; });
    Q_EMIT meetingsChanged();
    saveMeetings();
}

void Store::deleteRecording(const QUuid& id, Media media)
{
    const std::optional<Recording> found = recording(id);
    if (!found)
        return;
    backup(QStringLiteral("before-delete"));
    // A removed video's path may hold another file by now; a record whose
    // folder is not the library's, or whose name is no single name,
    // reaches no file.
    const std::optional<ConfinedPath> file = found->file(m_preferences);
    // The outcome is not looked at: the record goes even if the file stays, unlike in
    // removeVideo().
    if (media == Media::trash && !found->isVideoRemoved() && file)
        file->trash(m_trash);
    if (const std::optional<ConfinedPath> thumbnail = Recording::thumbnail(m_directory, id))
        thumbnail->remove();
    m_recordings.removeIf([&id](const Recording& recording) { return recording.id == id; });
    Q_EMIT recordingsChanged();
    saveRecordings();
}

void Store::removeVideo(const QUuid& recordingID)
{
    const std::optional<Recording> found = recording(recordingID);
    if (!found || found->isVideoRemoved())
        return;
    const std::optional<ConfinedPath> file = found->file(m_preferences);
    // A record that reaches no file of the library: nothing is touched.
    if (!file)
        return;
    // Whether the move worked is judged by the file's presence afterwards, so a file that was
    // already missing also counts as removed.
    file->trash(m_trash);
    // A file that stays is still there to watch and still takes its space.
    if (file->exists()) {
        // The record is unchanged, so a later applyVideoRetention() tries again; the set keeps
        // repeated failures from filling the log.
        if (!m_keptVideos.contains(recordingID)) {
            m_keptVideos.insert(recordingID);
            diagnosticLog(QStringLiteral("store: the video ") + file->path()
                          + QStringLiteral(" could not be moved to the trash"));
        }
        return;
    }
    for (Recording& recording : m_recordings) {
        if (recording.id == recordingID) {
            recording.videoRemoved = true;
            break;
        }
    }
    Q_EMIT recordingsChanged();
    saveRecordings();
}

qint64 Store::videoBytes() const
{
    qint64 total = 0;
    for (const Recording& recording : m_recordings) {
        if (recording.isVideoRemoved())
            continue;
        const std::optional<ConfinedPath> file = recording.file(m_preferences);
        // A recording that reaches no file, or whose size cannot be read, adds 0.
        total += (file ? file->fileSize() : std::nullopt).value_or(0);
    }
    return total;
}

void Store::applyVideoRetention(const QDateTime& now)
{
    const qint64 days = m_settings.videoRetentionDays;
    if (days < 1)
        return;
    // Beyond about 8,000 years every date is inside the period; the clamp
    // keeps the arithmetic in range.
    const qint64 seconds = std::min<qint64>(days, 3'000'000) * 86'400;
    // With 30 days the cut-off lies 2,592,000 s before now; a recording dated exactly then is
    // kept, since the comparison below is strict.
    const QDateTime cutOff = now.addSecs(-seconds);
    // removeVideo() changes m_recordings and signals, so the loop walks a copy of the list.
    const QList<Recording> snapshot = m_recordings;
    for (const Recording& recording : snapshot) {
        if (!recording.isVideoRemoved() && recording.date < cutOff)
            removeVideo(recording.id);
    }
}

} // namespace vimsel
