#pragma once

#include <QString>
#include <QTemporaryDir>
#include <QVariant>
#include <QVariantMap>

#include <memory>
#include <mutex>

namespace vimsel {

class SerialQueue;

// The user's preferences: small named values kept apart from the data
// folder, in an INI file. An absent key reads as the flag's default, the
// empty string or an invalid value. Every change is written to disk on a
// writer thread of its own, changes that come together in one write; the
// file is private to the user (0600). Callable from any thread.
//
// The file is read as the store reads its files (no block, no link
// followed, at most 1 MiB); one that cannot be read is moved to backups/
// beside it. QSettings only ever opens a private copy, on the writer; each
// save goes from it through the atomic writer, and a failed save logs a
// line. Changes are on disk once flush() returns, once the preferences are
// gone, and before another Preferences on the same file reads it.
class Preferences {
public:
    explicit Preferences(const QString& filePath);
    ~Preferences();
    Preferences(const Preferences&) = delete;
    Preferences& operator=(const Preferences&) = delete;

    static constexpr qint64 byteLimit = 1024 * 1024;

    QString filePath() const;

    // A flag as written by setBool, in this run (a bool) or read back from
    // the file ("true" or "false"); `absent` when missing or anything else.
    bool boolValue(const QString& key, bool absent = false) const;
    void setBool(const QString& key, bool value);
    QString stringValue(const QString& key) const;
    void setString(const QString& key, const QString& value);
    QVariant value(const QString& key) const;
    // Whether the key was ever written, even with an empty list (which reads
    // back as an invalid value).
    bool contains(const QString& key) const;
    void setValue(const QString& key, const QVariant& value);
    // Sets every key and writes the file once.
    void setValues(const QVariantMap& values);
    void remove(const QString& key);
    // Blocks until every change made so far is on disk.
    void flush() const;

    // The process-wide preferences at preferencesFilePath(), made on first use.
    static Preferences& shared();

private:
    // Queues a save unless one is queued; called with the lock held.
    void scheduleSave();
    // Writes the values as they are now; on the writer.
    void save();

    mutable std::mutex m_mutex;
    QString m_path;
    // The private folder of QSettings' copy.
    std::unique_ptr<QTemporaryDir> m_scratch;
    // The values by their keys as QSettings names them ("group/key").
    QVariantMap m_values;
    bool m_savePending = false;
    // Made at the first change.
    std::unique_ptr<SerialQueue> m_writer;
};

// $VIMSEL_CONFIG_DIR/preferences.conf when that is set, else
// $XDG_CONFIG_HOME/vimsel/preferences.conf (~/.config/vimsel/...).
QString preferencesFilePath();

} // namespace vimsel
