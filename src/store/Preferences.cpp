#include "store/Preferences.h"

#include "store/DataFolder.h"
#include "store/DiagnosticLog.h"
#include "store/SafeFileReader.h"
#include "store/SafeFileWriter.h"
#include "store/StoreBackups.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace vimsel {

Preferences::Preferences(const QString& filePath)
    : m_path(QFileInfo(filePath).absoluteFilePath())
    , m_scratch(std::make_unique<QTemporaryDir>())
{
    const QString folder = QFileInfo(m_path).absolutePath();
    ensurePrivateFolder(folder);
    const QString copy = m_scratch->filePath(QFileInfo(m_path).fileName());
    const SafeFileReader::Result stored = SafeFileReader::read(m_path, byteLimit, true);
    if (stored.isRead()) {
        QFile file(copy);
        if (!file.open(QIODevice::WriteOnly) || file.write(stored.bytes) != stored.bytes.size())
            diagnosticLog(QStringLiteral("preferences: could not copy %1 to read it").arg(QFileInfo(m_path).fileName()));
    } else if (stored.outcome == SafeFileReader::Outcome::unreadable) {
        diagnosticLog(QStringLiteral("preferences: %1 is unreadable (%2)").arg(QFileInfo(m_path).fileName(), stored.reason));
        StoreBackups(folder).keepUnreadable(m_path);
    }
    m_settings = std::make_unique<QSettings>(copy, QSettings::IniFormat);
}

void Preferences::sync()
{
    m_settings->sync();
    QFile copy(m_settings->fileName());
    QString error;
    if (!copy.open(QIODevice::ReadOnly) || !SafeFileWriter::write(m_path, copy.readAll(), SafeFileWriter::privateMode, &error))
        diagnosticLog(QStringLiteral("preferences: could not save %1: %2")
                          .arg(QFileInfo(m_path).fileName(), error.isEmpty() ? copy.errorString() : error));
}

Preferences::~Preferences() = default;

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
    return m_settings->value(key);
}

bool Preferences::contains(const QString& key) const
{
    std::lock_guard lock(m_mutex);
    return m_settings->contains(key);
}

void Preferences::setValue(const QString& key, const QVariant& value)
{
    std::lock_guard lock(m_mutex);
    m_settings->setValue(key, value);
    sync();
}

void Preferences::setValues(const QVariantMap& values)
{
    std::lock_guard lock(m_mutex);
    for (auto value = values.cbegin(); value != values.cend(); ++value)
        m_settings->setValue(value.key(), value.value());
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
