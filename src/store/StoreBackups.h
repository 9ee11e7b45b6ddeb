#pragma once

#include <QDateTime>
#include <QString>

namespace vimsel {

// The "backups" folder of the data folder: copies of meetings.json and
// recordings.json made at launch and before deletions, the newest 20 of each
// list kept, and store files that could not be read, moved aside before
// they are replaced. Runs on the caller's thread; failures are logged, never
// reported.
class StoreBackups {
public:
    static constexpr int keptPerList = 20;
    static constexpr int keptUnreadable = 20;

    explicit StoreBackups(QString directory);

    QString folder() const;

    // Local date and time as "yyyy-MM-dd_HH-mm-ss".
    static QString timeStamp(const QDateTime& localTime);
    // "<list>-<stamp>-<reason>.json", e.g. "meetings-2025-03-14_09-26-53-launch.json".
    static QString fileName(const QString& list, const QString& stamp, const QString& reason);

    // Copies each of meetings.json and recordings.json that holds more than
    // 2 bytes, byte for byte, then prunes.
    void backup(const QString& reason, const QDateTime& now = QDateTime::currentDateTime()) const;
    // Keeps the 20 newest backups of each list by file name; other files stay.
    void prune() const;
    // Moves the file at `filePath` to "<file name>.unreadable-<stamp>" in the
    // backups folder, logs the backup's name and keeps the 20 newest such
    // files. True when it was moved or there is no such file.
    bool keepUnreadable(const QString& filePath, const QDateTime& now = QDateTime::currentDateTime()) const;
    // Keeps the 20 newest "*.unreadable-*" files by the time in their names.
    void pruneUnreadable() const;

private:
    bool ensureFolder() const;

    QString m_directory;
};

} // namespace vimsel
