#include "kit/DesktopApps.h"

#include "platform/AppIds.h"

#include <QDir>
#include <QHash>

namespace vimsel {

namespace {

QHash<QString, std::optional<DesktopEntry>>& found()
{
    static QHash<QString, std::optional<DesktopEntry>> cache;
    return cache;
}

std::optional<DesktopEntry> entryFor(const QString& id)
{
    const QStringList folders = DesktopEntry::applicationFolders();
    // The user's own entries stand before the system's.
    for (auto folder = folders.crbegin(); folder != folders.crend(); ++folder) {
        const std::optional<DesktopEntry> entry =
            DesktopEntry::read(QDir(*folder).filePath(id + QStringLiteral(".desktop")));
        if (entry && entry->type == QStringLiteral("Application") && !entry->hidden)
            return entry;
    }
    return std::nullopt;
}

} // namespace

bool DesktopApps::lookable(const QString& id)
{
    if (id.isEmpty() || id.toUtf8().size() > 255 || id.contains(u'/') || id.contains(QStringLiteral("..")))
        return false;
    for (const QChar c : id) {
        if (c.category() == QChar::Other_Control)
            return false;
    }
    return true;
}

std::optional<DesktopEntry> DesktopApps::find(const QString& id)
{
    if (!lookable(id))
        return std::nullopt;
    const auto it = found().constFind(id);
    if (it != found().constEnd())
        return *it;
    std::optional<DesktopEntry> entry = entryFor(id);
    for (const QString& linuxID : platform::AppIds::linuxIDs(id)) {
        // An id ending in "-" or "." stands for a family, not one entry.
        if (entry || linuxID.endsWith(u'-') || linuxID.endsWith(u'.') || !lookable(linuxID))
            continue;
        entry = entryFor(linuxID);
    }
    found().insert(id, entry);
    return entry;
}

QString DesktopApps::displayName(const QString& id)
{
    const std::optional<DesktopEntry> entry = find(id);
    const QString name = entry ? entry->displayName() : QString();
    return name.isEmpty() ? id : name;
}

void DesktopApps::forget()
{
    found().clear();
}

} // namespace vimsel
