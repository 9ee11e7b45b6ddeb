#include "store/Preferences.h"

#include "store/DataFolder.h"
#include "store/DiagnosticLog.h"
#include "store/SafeFileReader.h"
#include "store/SafeFileWriter.h"
#include "store/StoreBackups.h"

#include "kit/SerialQueue.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>

#include <map>

namespace vimsel {

namespace {

// The live preferences by their files, so that one opened on a file reads
// what another had still to write.
struct Registry {
    std::mutex mutex;
    std::multimap<QString, const Preferences*> open;
};

Registry& registry()
{
    static Registry instances;
    return instances;
}

// A key as QSettings keeps it: no empty parts between its slashes.
QString normalizedKey(const QString& key)
{
    return key.split(QLatin1Char('/'), Qt::SkipEmptyParts).join(QLatin1Char('/'));
}

} // namespace

Preferences::Preferences(const QString& filePath)
    : m_path(QFileInfo(filePath).absoluteFilePath())
    , m_scratch(std::make_unique<QTemporaryDir>())
{
    {
        Registry& instances = registry();
        std::lock_guard lock(instances.mutex);
        const auto [first, last] = instances.open.equal_range(m_path);
        for (auto other = first; other != last; ++other)
            other->second->flush();
        instances.open.emplace(m_path, this);
    }
    const QString folder = QFileInfo(m_path).absolutePath();
    ensurePrivateFolder(folder);
    const SafeFileReader::Result stored = SafeFileReader::read(m_path, byteLimit, true);
    if (stored.isRead()) {
        const QString copy = m_scratch->filePath(QFileInfo(m_path).fileName());
        QFile file(copy);
        if (!file.open(QIODevice::WriteOnly) || file.write(stored.bytes) != stored.bytes.size()) {
            diagnosticLog(QStringLiteral("preferences: could not copy %1 to read it").arg(QFileInfo(m_path).fileName()));
        } else {
            file.close();
            const QSettings settings(copy, QSettings::IniFormat);
            for (const QString& key : settings.allKeys())
                m_values.insert(key, settings.value(key));
        }
    } else if (stored.outcome == SafeFileReader::Outcome::unreadable) {
        diagnosticLog(QStringLiteral("preferences: %1 is unreadable (%2)").arg(QFileInfo(m_path).fileName(), stored.reason));
        StoreBackups(folder).keepUnreadable(m_path);
    }
}

Preferences::~Preferences()
{
    // Every queued save is on disk before another opens the file.
    Registry& instances = registry();
    std::lock_guard lock(instances.mutex);
    flush();
    const auto [first, last] = instances.open.equal_range(m_path);
    for (auto other = first; other != last; ++other) {
        if (other->second == this) {
            instances.open.erase(other);
            break;
        }
    }
}

void Preferences::scheduleSave()
{
    if (m_savePending)
        return;
    m_savePending = true;
    if (!m_writer)
        m_writer = std::make_unique<SerialQueue>("vimsel.prefs");
    m_writer->async([this] { save(); });
}

void Preferences::save()
{
    QVariantMap values;
    {
        std::lock_guard lock(m_mutex);
        values = m_values;
        m_savePending = false;
    }
    const QString copy = m_scratch->filePath(QFileInfo(m_path).fileName());
    {
        QSettings settings(copy, QSettings::IniFormat);
        settings.clear();
        for (auto value = values.cbegin(); value != values.cend(); ++value)
            settings.setValue(value.key(), value.value());
        settings.sync();
    }
    QFile file(copy);
    QString error;
    if (!file.open(QIODevice::ReadOnly) || !SafeFileWriter::write(m_path, file.readAll(), SafeFileWriter::privateMode, &error))
        diagnosticLog(QStringLiteral("preferences: could not save %1: %2")
                          .arg(QFileInfo(m_path).fileName(), error.isEmpty() ? file.errorString() : error));
}

void Preferences::flush() const
{
    SerialQueue* writer = nullptr;
    {
        std::lock_guard lock(m_mutex);
        writer = m_writer.get();
    }
    if (writer)
        writer->waitUntilIdle();
}

QString Preferences::filePath() const
{
    return m_path;
}

bool Preferences::boolValue(const QString& key, bool absent) const
{
    const QVariant stored = value(key);
    if (stored.typeId() == QMetaType::Bool)
        return stored.toBool();
    if (stored.typeId() != QMetaType::QString)
        return absent;
    const QString text = stored.toString().trimmed();
    if (text.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
        return true;
    if (text.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0)
        return false;
    return absent;
}

void Preferences::setBool(const QString& key, bool value)
{
    setValue(key, value);
}

QString Preferences::stringValue(const QString& key) const
{
    const QVariant stored = value(key);
    return stored.typeId() == QMetaType::QString ? stored.toString() : QString();
}

void Preferences::setString(const QString& key, const QString& value)
{
    setValue(key, value);
}

QVariant Preferences::value(const QString& key) const
{
    std::lock_guard lock(m_mutex);
    return m_values.value(normalizedKey(key));
}

bool Preferences::contains(const QString& key) const
{
    std::lock_guard lock(m_mutex);
    return m_values.contains(normalizedKey(key));
}

void Preferences::setValue(const QString& key, const QVariant& value)
{
    std::lock_guard lock(m_mutex);
    m_values.insert(normalizedKey(key), value);
    scheduleSave();
}

void Preferences::setValues(const QVariantMap& values)
{
    std::lock_guard lock(m_mutex);
    for (auto value = values.cbegin(); value != values.cend(); ++value)
        m_values.insert(normalizedKey(value.key()), value.value());
    scheduleSave();
}

void Preferences::remove(const QString& key)
{
    std::lock_guard lock(m_mutex);
    // As QSettings does: the key and every key under it; all for "".
    const QString removed = normalizedKey(key);
    const QString under = removed + QLatin1Char('/');
    m_values.removeIf([&](const auto& entry) {
        return removed.isEmpty() || entry.key() == removed || entry.key().startsWith(under);
    });
    scheduleSave();
}

Preferences& Preferences::shared()
{
    // The log is made first so that it outlives the writer's last save.
    DiagnosticLog::shared();
    static Preferences preferences(preferencesFilePath());
    return preferences;
}

QString preferencesFilePath()
{
    QString folder = qEnvironmentVariable("VIMSEL_CONFIG_DIR");
    if (folder.isEmpty()) {
        QString base = qEnvironmentVariable("XDG_CONFIG_HOME");
        if (base.isEmpty() || !QDir::isAbsolutePath(base))
            base = QDir::homePath() + QStringLiteral("/.config");
        folder = base + QStringLiteral("/vimsel");
    }
    return QDir::cleanPath(folder + QStringLiteral("/preferences.conf"));
}

} // namespace vimsel
