#include "actions/reply/ApplicationFinder.h"

#include "kit/DesktopEntry.h"

#include <QDir>

namespace vimsel {

std::optional<QString> ApplicationFinder::find(const QString& name, const QStringList& folders)
{
    const QString wanted = name.toLower().remove(QStringLiteral(".app")).trimmed();
    if (wanted.isEmpty())
        return std::nullopt;
    for (const QString& folder : folders) {
        const QStringList files
            = QDir(folder).entryList({QStringLiteral("*.desktop")}, QDir::Files | QDir::Readable, QDir::Name);
        QList<DesktopEntry> apps;
        for (const QString& file : files) {
            const std::optional<DesktopEntry> entry = DesktopEntry::read(QDir(folder).filePath(file));
            if (entry && entry->type == QStringLiteral("Application") && !entry->hidden)
                apps << *entry;
        }
        for (const DesktopEntry& app : apps)
            if (app.id.toLower() == wanted || app.name.toLower() == wanted)
                return app.path;
        for (const DesktopEntry& app : apps)
            if (app.id.toLower().startsWith(wanted) || app.name.toLower().startsWith(wanted))
                return app.path;
    }
    return std::nullopt;
}

} // namespace vimsel
