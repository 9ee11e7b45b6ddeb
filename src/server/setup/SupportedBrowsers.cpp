/*
 * Keeps the fixed table of browsers and answers every question from it: lookup by id, the
 * extensions address, which browsers are installed and whose window an application id denotes. The
 * table is built on first use and never changes, so its order is also the order in which
 * installed() lists browsers.
 */
#include "server/setup/SupportedBrowsers.h"

#include "kit/DesktopApps.h"

namespace vimsel {

const QList<SupportedBrowsers::Row>& SupportedBrowsers::table()
{
    // Several rows share the "chrome" scheme, so a scheme does not identify a browser; the id
    // does, and must stay unique because find() returns the first match. An empty last field means
    // no desktop entry: such a row can be found by id, but never counts as installed and owns no
    // window.
    static const QList<Row> rows{
        {QStringLiteral("Google Chrome"), QStringLiteral("com.google.Chrome"), QStringLiteral("chrome"),
         {QStringLiteral("google-chrome")}},
        {QStringLiteral("Brave"), QStringLiteral("com.brave.Browser"), QStringLiteral("brave"),
         {QStringLiteral("brave-browser")}},
        {QStringLiteral("Microsoft Edge"), QStringLiteral("com.microsoft.edgemac"), QStringLiteral("edge"),
         {QStringLiteral("microsoft-edge")}},
        {QStringLiteral("Arc"), QStringLiteral("company.thebrowser.Browser"), QStringLiteral("arc"), {}},
        {QStringLiteral("Vivaldi"), QStringLiteral("com.vivaldi.Vivaldi"), QStringLiteral("vivaldi"),
         {QStringLiteral("vivaldi-stable")}},
        {QStringLiteral("Google Chrome Beta"), QStringLiteral("com.google.Chrome.beta"), QStringLiteral("chrome"),
         {QStringLiteral("google-chrome-beta")}},
        {QStringLiteral("Google Chrome Canary"), QStringLiteral("com.google.Chrome.canary"), QStringLiteral("chrome"),
         {}},
        {QStringLiteral("Chromium"), QStringLiteral("chromium"), QStringLiteral("chrome"), {QStringLiteral("chromium")}},
    };
    return rows;
}

// Exact, case-sensitive match. The row is returned as a copy, so a coroutine can keep it across
// its waits.
std::optional<SupportedBrowsers::Row> SupportedBrowsers::find(const QString& id)
{
    for (const Row& row : table())
        if (row.id == id)
            return row;
    return std::nullopt;
}

QString SupportedBrowsers::extensionsPage(const Row& row)
{
    return row.scheme + QStringLiteral("://extensions");
}

QList<BrowserSetup::Browser> SupportedBrowsers::installed(const std::function<bool(const QString&)>& isInstalled)
{
    QList<BrowserSetup::Browser> out;
    // A row is added once however many of its entries are installed, and a row with no entries is
    // skipped because any_of over an empty list is false.
    for (const Row& row : table())
        if (std::any_of(row.desktopIDs.begin(), row.desktopIDs.end(), isInstalled))
            out.append({row.name, row.id});
    return out;
}

bool SupportedBrowsers::ownsWindow(const Row& row, const QString& appID)
{
    // A window that reports no application id belongs to no browser, and isApp() is not asked
    // about it.
    if (appID.isEmpty())
        return false;
    return std::any_of(row.desktopIDs.begin(), row.desktopIDs.end(), [&](const QString& desktopID) {
        // Case is ignored because a WM_CLASS often differs from the desktop entry in case alone:
        // "Google-chrome" matches "google-chrome". Ids that differ in more than case are left to
        // isApp().
        return appID.compare(desktopID, Qt::CaseInsensitive) == 0 || DesktopApps::isApp(appID, desktopID);
    });
}

} // namespace vimsel
