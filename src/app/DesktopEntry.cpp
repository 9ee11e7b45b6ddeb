#include "app/DesktopEntry.h"

#include "app/AppIcons.h"
#include "platform/ChildProcess.h"
#include "store/DiagnosticLog.h"
#include "store/SafeFileReader.h"
#include "store/SafeFileWriter.h"

#include <QDir>
#include <QStandardPaths>

#include <algorithm>

namespace vimsel {

namespace {

// The Exec argument: the plain path where it needs no quoting (launchers
// that read Exec by hand break on quotes), else desktop-entry quoting.
QString execArgument(const QString& path)
{
    static const QString reserved = QStringLiteral(" \t\n\"'\\><~|&;$*?#()`");
    const bool plain = std::none_of(path.cbegin(), path.cend(),
                                    [](QChar c) { return reserved.contains(c); });
    if (plain)
        return QString(path).replace(QStringLiteral("%"), QStringLiteral("%%"));
    QString escaped = path;
    for (const char* special : {"\\", "\"", "`", "$"})
        escaped.replace(QLatin1String(special), QLatin1String("\\") + QLatin1String(special));
    escaped.replace(QStringLiteral("%"), QStringLiteral("%%"));
    return QLatin1Char('"') + escaped + QLatin1Char('"');
}

constexpr qint64 entryByteLimit = 64 * 1024;

} // namespace

QString DesktopEntry::contents(const QString& executable)
{
    return QStringLiteral("[Desktop Entry]\n"
                          "Type=Application\n"
                          "Name=Vimsel\n"
                          "Comment=Voice-first assistant\n"
                          "Exec=%1 %u\n"
                          "Icon=%2\n"
                          "Terminal=false\n"
                          "NoDisplay=false\n"
                          "Categories=Utility;\n"
                          "MimeType=x-scheme-handler/vimsel;\n"
                          "StartupNotify=false\n")
        .arg(execArgument(executable), QString::fromLatin1(AppIcons::name));
}

QString DesktopEntry::folder()
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation))
        .filePath(QStringLiteral("applications"));
}

bool DesktopEntry::install(const QString& executable)
{
    const QString path = QDir(folder()).filePath(QString::fromLatin1(fileName));
    const QByteArray wanted = contents(executable).toUtf8();
    const SafeFileReader::Result current = SafeFileReader::read(path, entryByteLimit);
    if (current.isRead() && current.bytes == wanted)
        return true;
    QDir().mkpath(folder());
    // Desktop entries are read by the desktop, so the usual 0644.
    if (!SafeFileWriter::write(path, wanted, 0644)) {
        diagnosticLog(QStringLiteral("launch: couldn't write the desktop file"));
        return false;
    }
    const QString xdgMime = QStandardPaths::findExecutable(QStringLiteral("xdg-mime"));
    if (!xdgMime.isEmpty())
        platform::ChildProcess::startOwned(xdgMime, {QStringLiteral("default"), QString::fromLatin1(fileName),
                                          QStringLiteral("x-scheme-handler/vimsel")});
    diagnosticLog(QStringLiteral("launch: registered the vimsel link scheme"));
    return true;
}

} // namespace vimsel
