#include "kit/DesktopEntry.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace vimsel {

std::optional<DesktopEntry> DesktopEntry::read(const QString& path)
{
    QFile file(path);
    if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray bytes = file.read(256 * 1024 + 1);
    if (bytes.size() > 256 * 1024)
        return std::nullopt;
    DesktopEntry entry;
    entry.path = path;
    entry.id = QFileInfo(path).fileName();
    if (entry.id.endsWith(QStringLiteral(".desktop")))
        entry.id.chop(8);
    bool inMain = false;
    bool sawMain = false;
    for (const QString& raw : QString::fromUtf8(bytes).split(u'\n')) {
        const QString line = raw.trimmed();
        if (line.isEmpty() || line.startsWith(u'#'))
            continue;
        if (line.startsWith(u'[')) {
            inMain = line == QStringLiteral("[Desktop Entry]");
            sawMain = sawMain || inMain;
            continue;
        }
        if (!inMain)
            continue;
        const qsizetype equals = line.indexOf(u'=');
        if (equals <= 0)
            continue;
        const QString key = line.left(equals).trimmed();
        const QString value = line.mid(equals + 1).trimmed();
        if (key == QStringLiteral("Type"))
            entry.type = value;
        else if (key == QStringLiteral("Name"))
            entry.name = value;
        else if (key.startsWith(QStringLiteral("Name[")) && key.endsWith(u']'))
            entry.localizedNames.insert(key.mid(5, key.size() - 6), value);
        else if (key == QStringLiteral("Icon"))
            entry.icon = value;
        else if (key == QStringLiteral("Hidden"))
            entry.hidden = value == QStringLiteral("true");
        else if (key == QStringLiteral("Categories"))
            entry.categories = value.split(u';', Qt::SkipEmptyParts);
        else if (key == QStringLiteral("StartupWMClass"))
            entry.startupWMClass = value;
    }
    if (!sawMain)
        return std::nullopt;
    return entry;
}

QString DesktopEntry::displayName(const QLocale& locale) const
{
    const QString full = locale.name(); // "pt_BR"
    for (const QString& key : {full, full.section(u'_', 0, 0)}) {
        const QString translated = localizedNames.value(key);
        if (!translated.isEmpty())
            return translated;
    }
    return name;
}

QStringList DesktopEntry::applicationFolders()
{
    QStringList folders;
    QString dirs = qEnvironmentVariable("XDG_DATA_DIRS");
    if (dirs.isEmpty())
        dirs = QStringLiteral("/usr/local/share:/usr/share");
    for (const QString& dir : dirs.split(u':', Qt::SkipEmptyParts))
        folders << QDir(dir).filePath(QStringLiteral("applications"));
    QString home = qEnvironmentVariable("XDG_DATA_HOME");
    if (home.isEmpty())
        home = QDir::home().filePath(QStringLiteral(".local/share"));
    folders << QDir(home).filePath(QStringLiteral("applications"));
    return folders;
}

} // namespace vimsel
