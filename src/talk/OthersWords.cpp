/*
 * Tells from an app id whether the app belongs to a known kind that shows other people's words. An
 * empty id is refused first, then the built-in id lists are tried, which need no disk access. Only
 * when they fail are the desktop entry folders searched for a file named after the id. No result
 * is kept, so an id missing from the lists costs a folder scan on each call.
 */
#include "talk/OthersWords.h"

#include "kit/DesktopEntry.h"
#include "platform/AppIds.h"

#include <QDir>

namespace vimsel {

namespace {

// Browser ids must match whole, ignoring case, while the other ids go through
// AppIds::matchesPrefix.
bool knownApp(const QString& appID)
{
    static const QStringList browsers{
        QStringLiteral("google-chrome"),  QStringLiteral("chromium"),       QStringLiteral("firefox"),
        QStringLiteral("firefox-esr"),    QStringLiteral("brave-browser"),  QStringLiteral("microsoft-edge"),
        QStringLiteral("vivaldi-stable"), QStringLiteral("opera"),          QStringLiteral("epiphany"),
        QStringLiteral("org.gnome.Epiphany")};
    if (browsers.contains(appID, Qt::CaseInsensitive))
        return true;
    static const QStringList others{QStringLiteral("com.tinyspeck.slackmacgap"), QStringLiteral("com.apple.mail"),
                                    QStringLiteral("com.apple.Preview")};
    return std::any_of(others.begin(), others.end(),
                       [&](const QString& bundle) { return platform::AppIds::matchesPrefix(appID, bundle); });
}

} // namespace

bool OthersWords::inApp(const QString& appID, const QStringList& entryFolders)
{
    if (appID.isEmpty())
        return false;
    if (knownApp(appID))
        return true;
    static const QStringList categories{QStringLiteral("WebBrowser"), QStringLiteral("Email"),
                                        QStringLiteral("InstantMessaging"), QStringLiteral("Chat"),
                                        QStringLiteral("Viewer")};
    const QString file = appID + QStringLiteral(".desktop");
    // A file that can't be read or has none of the categories doesn't end the search, so a later
    // folder can still supply a match.
    for (const QString& folder : entryFolders) {
        for (const QString& name : QDir(folder).entryList({QStringLiteral("*.desktop")}, QDir::Files)) {
            // Listing the folder and comparing names lets an id that differs only in case find its
            // file: "Thunderbird" finds "thunderbird.desktop" on a case-sensitive file system too.
            if (name.compare(file, Qt::CaseInsensitive) != 0)
                continue;
            const std::optional<DesktopEntry> entry = DesktopEntry::read(QDir(folder).filePath(name));
            if (entry && std::any_of(categories.begin(), categories.end(),
                                     [&](const QString& kind) { return entry->categories.contains(kind); }))
                return true;
        }
    }
    return false;
}

} // namespace vimsel
