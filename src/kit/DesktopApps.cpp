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

// Every application entry by its StartupWMClass, read once.
std::optional<QHash<QString, DesktopEntry>>& byWindowClass()
{
    static std::optional<QHash<QString, DesktopEntry>> table;
    return table;
}

} // namespace

std::optional<DesktopEntry> DesktopApps::forWindowClass(const QString& wmClass)
{
    if (wmClass.isEmpty())
        return std::nullopt;
    if (!byWindowClass()) {
        QHash<QString, DesktopEntry> table;
        // Later folders are the user's: their entries replace the system's.
        for (const QString& folder : DesktopEntry::applicationFolders()) {
            const QDir dir(folder);
            for (const QString& name : dir.entryList({QStringLiteral("*.desktop")}, QDir::Files, QDir::Name)) {
                const std::optional<DesktopEntry> entry = DesktopEntry::read(dir.filePath(name));
                if (entry && entry->type == QStringLiteral("Application") && !entry->hidden
                    && !entry->startupWMClass.isEmpty())
                    table.insert(entry->startupWMClass, *entry);
            }
        }
        byWindowClass() = std::move(table);
    }
    const auto it = byWindowClass()->constFind(wmClass);
    return it == byWindowClass()->constEnd() ? std::nullopt : std::optional<DesktopEntry>(*it);
}

bool DesktopApps::isApp(const QString& appID, const QString& id)
{
    if (appID.isEmpty())
        return false;
    if (platform::AppIds::matches(appID, id))
        return true;
    const std::optional<DesktopEntry> entry = forWindowClass(appID);
    return entry && entry->id == id;
}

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
    byWindowClass().reset();
}

} // namespace vimsel
