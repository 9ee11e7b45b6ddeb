#pragma once

#include <QSettings>
#include <QString>
#include <QTemporaryDir>
#include <QVariant>
#include <QVariantMap>

#include <memory>
#include <mutex>

namespace vimsel {

// The user's preferences: small named values kept apart from the data
// folder, in an INI file. An absent key reads as the flag's default, the
// empty string or an invalid value. Every change is written to disk at once; the file is
// private to the user (0600). Callable from any thread.
//
// The file is read as the store reads its files (no block, no link
// followed, at most 1 MiB); one that cannot be read is moved to backups/
// beside it. QSettings only ever opens a private copy; every change is
// saved from it through the atomic writer, and a failed save logs a line.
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

    // The process-wide preferences at preferencesFilePath(), made on first use.
    static Preferences& shared();

private:
    // Writes the file; called with the lock held.
    void sync();

    mutable std::mutex m_mutex;
    QString m_path;
    // The private folder of QSettings' copy.
    std::unique_ptr<QTemporaryDir> m_scratch;
    std::unique_ptr<QSettings> m_settings;
};

// $VIMSEL_CONFIG_DIR/preferences.conf when that is set, else
// $XDG_CONFIG_HOME/vimsel/preferences.conf (~/.config/vimsel/...).
QString preferencesFilePath();

} // namespace vimsel
