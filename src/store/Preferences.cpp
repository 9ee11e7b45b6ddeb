#include "store/Preferences.h"

#include "store/DataFolder.h"
#include "store/SafeFileReader.h"

#include <QDir>
#include <QFileInfo>

namespace vimsel {

Preferences::Preferences(const QString& filePath)
{
    ensurePrivateFolder(QFileInfo(filePath).absolutePath());
    m_settings = std::make_unique<QSettings>(filePath, QSettings::IniFormat);
    SafeFileReader::makePrivate(filePath);
}

void Preferences::sync()
{
    m_settings->sync();
    // A newly made file takes the umask's mode; a replaced one keeps its own.
    SafeFileReader::makePrivate(m_settings->fileName());
}

Preferences::~Preferences() = default;

QString Preferences::filePath() const
{
    std::lock_guard lock(m_mutex);
    return m_settings->fileName();
}

bool Preferences::boolValue(const QString& key) const
{
    return value(key).toBool();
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
    return m_settings->value(key);
}

void Preferences::setValue(const QString& key, const QVariant& value)
{
    std::lock_guard lock(m_mutex);
    m_settings->setValue(key, value);
    sync();
}

void Preferences::remove(const QString& key)
{
    std::lock_guard lock(m_mutex);
    m_settings->remove(key);
    sync();
}

Preferences& Preferences::shared()
{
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
