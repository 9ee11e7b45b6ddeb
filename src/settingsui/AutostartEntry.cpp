/*
 * Switches launch at login by creating or deleting one desktop entry file, and reads the state
 * back from it. Nothing is remembered between calls, so the file is the only record and an edit
 * made by another program shows at the next isOn().
 */
#include "settingsui/AutostartEntry.h"

#include "store/DiagnosticLog.h"
#include "store/SafeFileReader.h"
#include "store/SafeFileWriter.h"

#include <QDir>
#include <QFileInfo>

namespace vimsel {

namespace {

constexpr qint64 entryCap = 64 * 1024;

// The main group's Hidden key: an entry marked hidden is switched off.
bool hidden(const QByteArray& bytes)
{
    // Hidden counts only inside [Desktop Entry], not in a later group. The first Hidden key there
    // decides: "Hidden = true" gives true, "Hidden=True" gives false because case matters.
    bool mainGroup = false;
    for (const QByteArray& raw : bytes.split('\n')) {
        const QByteArray line = raw.trimmed();
        if (line.startsWith('[')) {
            mainGroup = line == "[Desktop Entry]";
            continue;
        }
        if (!mainGroup)
            continue;
        const qsizetype equals = line.indexOf('=');
        if (equals > 0 && line.left(equals).trimmed() == "Hidden")
            return line.mid(equals + 1).trimmed() == "true";
    }
    return false;
}

} // namespace

QString AutostartEntry::defaultPath()
{
    QString base = qEnvironmentVariable("XDG_CONFIG_HOME");
    // The XDG rules call a relative path here invalid, so it is treated as unset.
    if (base.isEmpty() || !QDir::isAbsolutePath(base))
        base = QDir::homePath() + QStringLiteral("/.config");
    return QDir::cleanPath(base + QStringLiteral("/autostart/vimsel.desktop"));
}

bool AutostartEntry::isOn(const QString& path)
{
    const SafeFileReader::Result file = SafeFileReader::read(path, entryCap);
    return file.isRead() && !hidden(file.bytes);
}

bool AutostartEntry::set(const QString& path, bool on, const QString& contents)
{
    const QFileInfo info(path);
    if (!on) {
        // exists() follows links and is false for a dangling one; isSymLink() catches that case so
        // the link is removed too.
        if (!info.exists() && !info.isSymLink())
            return true;
        if (QFile::remove(path))
            return true;
        diagnosticLog(QStringLiteral("Couldn't remove the autostart entry %1").arg(path));
        return false;
    }
    if (!QDir().mkpath(info.absolutePath())) {
        diagnosticLog(QStringLiteral("Couldn't make the autostart folder %1").arg(info.absolutePath()));
        return false;
    }
    QString error;
    if (SafeFileWriter::write(path, contents.toUtf8(), 0644, &error))
        return true;
    diagnosticLog(QStringLiteral("Couldn't write the autostart entry %1: %2").arg(path, error));
    return false;
}

} // namespace vimsel
