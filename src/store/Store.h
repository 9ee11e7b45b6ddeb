#pragma once

#include "store/HistoryEntry.h"
#include "store/Meeting.h"
#include "store/Recording.h"
#include "store/Settings.h"
#include "store/StoreFile.h"

#include <QCoroTask>
#include <QList>
#include <QObject>
#include <QSet>
#include <QTimer>
#include <QUuid>

#include <functional>
#include <optional>

namespace vimsel {

class Preferences;

namespace platform {
class FileTrash;
}

// The one owner of the user's settings, the dictation history, the meetings
// and the recordings, kept in the data folder as settings.json,
// history.json, meetings.json and recordings.json. Creation loads the files,
// backs up the meetings and recordings, and brings older settings up to
// date. Every property change is signalled. A change of the settings after
// a quiet spell is written at once (a pick in a menu, a switch); the rest of
// a burst (typing) once, 0.4 s after its last change. The lists are written
// whenever their save is asked for. All writes run in order on the
// "vimsel.store.save" queue; the main thread only encodes settings and
// copies lists. Whoever tells the user a change was kept waits for
// whenWritten(). Main thread only.
class Store : public QObject {
    Q_OBJECT

public:
    static constexpr int historyLimit = 5000;
    static constexpr int settingsSaveDelayMs = 400;

    struct Services {
        Preferences& preferences;
        platform::FileTrash& trash;
        // Whether the on-device language model can clean up text here.
        bool onDeviceModelAvailable = false;
    };

    Store(const QString& directory, Services services, QObject* parent = nullptr);
    // Writes a settings save still pending, and waits for every queued write.
    ~Store() override;

    // The process-wide store over dataFolderPath(), made on first use.
    static Store& shared();
    // The trash the shared store uses; set at start-up before its first use.
    static void installTrash(platform::FileTrash& trash);

    // The data folder every stored file of the system is built from.
    const QString& directory() const { return m_directory; }
    // Whether the data folder refused a file at creation: nothing will be
    // saved. Logged once; the app tells the user once.
    bool isReadOnly() const { return m_readOnly; }

    const Settings& settings() const { return m_settings; }
    // Signals; schedules the settings save only when the value differs.
    void setSettings(const Settings& settings);

    const QList<HistoryEntry>& history() const { return m_history; }
    void setHistory(const QList<HistoryEntry>& history);
    const QList<Meeting>& meetings() const { return m_meetings; }
    void setMeetings(const QList<Meeting>& meetings);
    const QList<Recording>& recordings() const { return m_recordings; }
    void setRecordings(const QList<Recording>& recordings);

    // Writes the settings at once when no change came within the last
    // 0.4 s, else (re)starts the 0.4 s delay after which they are written.
    void scheduleSave();
    // Whether a change came within the last 0.4 s (written or still to be).
    bool isSaveScheduled() const { return m_settingsSave.isActive(); }
    // Encodes the settings now (pretty-printed, keys sorted) and queues the write.
    void saveSettings();
    void saveHistory();
    void saveMeetings();
    // As saveMeetings(); `done` then runs on the main thread with whether
    // the file was written.
    void saveMeetings(std::function<void(bool saved)> done);
    void saveRecordings();
    // Queues copies of meetings.json and recordings.json into "backups".
    void backup(const QString& reason);
    // Blocks until every write queued so far is on disk.
    void flush() const;
    // Runs `done` on the main thread once every write queued so far has
    // ended, with whether the last write of each file reached the disk
    // (written, synced, renamed). Not run once the store is gone.
    void whenWritten(std::function<void(bool saved)> done) const;
    // As whenWritten(), awaited; never resumes once the store is gone.
    QCoro::Task<bool> written() const;

    // Record operations; none reports a failure. A history change is
    // signalled once its write has ended, so that no view shows an entry
    // (or its absence) before history.json holds it.
    void addHistory(const HistoryEntry& entry);
    void deleteHistory(const QSet<QUuid>& ids);
    void learnWord(const QString& word, const QString& soundsLike);
    WritingStyle appStyle(const std::optional<QString>& bundleID) const;
    std::optional<Recording> recording(const QUuid& id) const;
    // Changes the stored record with that id in place, signals and saves;
    // false, and nothing changed, when there is none (it was deleted).
    bool changeRecording(const QUuid& id, const std::function<void(Recording&)>& change);
    bool changeMeeting(const QUuid& id, const std::function<void(Meeting&)>& change);
    std::optional<Meeting> meeting(const QUuid& id) const;
    void updateMeeting(const Meeting& meeting);
    void deleteMeeting(const QUuid& id);
    // What deleteRecording() does with the media file: moves it to the
    // trash, or leaves it to a caller that trashed it itself.
    enum class Media { trash, keep };
    void deleteRecording(const QUuid& id, Media media = Media::trash);
    // Moves the media file to the trash; the video counts as removed only
    // once its file is gone.
    void removeVideo(const QUuid& recordingID);
    qint64 videoBytes() const;
    void applyVideoRetention(const QDateTime& now = QDateTime::currentDateTimeUtc());

    // A page wrote a preference key outside the settings ("drawWhileTalking",
    // "captionsAtBottom", …): every view that reads one redraws.
    void notePreferencesChanged() { Q_EMIT preferencesChanged(); }

Q_SIGNALS:
    void settingsChanged();
    void preferencesChanged();
    void historyChanged();
    void meetingsChanged();
    void recordingsChanged();

private:
    void load();
    void migrate();
    void emitHistoryChangedWhenWritten();
    // One line for each record that reaches no file of the library.
    void logRecordsWithoutFiles() const;

    QString m_directory;
    Preferences& m_preferences;
    platform::FileTrash& m_trash;
    // Videos whose move to the trash failed, logged once each.
    QSet<QUuid> m_keptVideos;
    bool m_onDeviceModelAvailable;
    bool m_readOnly = false;
    StoreFile m_settingsFile;
    StoreFile m_historyFile;
    StoreFile m_meetingsFile;
    StoreFile m_recordingsFile;

    Settings m_settings;
    QList<HistoryEntry> m_history;
    QList<Meeting> m_meetings;
    QList<Recording> m_recordings;
    QTimer m_settingsSave;
    // A change of the settings within the delay, not yet written.
    bool m_settingsPending = false;
};

} // namespace vimsel
