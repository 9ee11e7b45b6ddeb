/*
 * Decides whether a running application's id satisfies a rule written with a macOS bundle
 * identifier. The Linux ids come from a constant hash keyed by bundle identifier, joined with
 * those TerminalKeys gives for the same key. matches() and matchesPrefix() try the bundle
 * identifier itself first and then these ids, and isBrowser() runs matches() over a fixed list.
 * isTerminal() bypasses the hash and asks TerminalKeys directly.
 */
#include "platform/AppIds.h"

#include "platform/TerminalKeys.h"

#include <QHash>

#include <algorithm>

namespace vimsel::platform {

namespace {

// Built once, on the first call, and only read afterwards; the language makes that first
// initialisation thread-safe.
const QHash<QString, QStringList>& table()
{
    // Entries are inserted in order, and a key listed twice keeps only its later list: the two are
    // not merged, so an id that has to count belongs in the last entry for its key.
    static const QHash<QString, QStringList> ids{
        {QStringLiteral("com.microsoft.VSCode"),
         {QStringLiteral("code"), QStringLiteral("code-oss"), QStringLiteral("code-url-handler"),
          QStringLiteral("com.visualstudio.code"), QStringLiteral("visual-studio-code"),
          QStringLiteral("codium"), QStringLiteral("vscodium")}},
        {QStringLiteral("com.todesktop.230313mzl4w4u92"), {QStringLiteral("cursor")}},
        {QStringLiteral("com.apple.finder"),
         {QStringLiteral("org.gnome.Nautilus"), QStringLiteral("nautilus"), QStringLiteral("thunar"),
          QStringLiteral("pcmanfm"), QStringLiteral("pcmanfm-qt"), QStringLiteral("nemo"), QStringLiteral("caja"),
          QStringLiteral("org.kde.dolphin"), QStringLiteral("dolphin")}},
        {QStringLiteral("com.anthropic.claudefordesktop"), {QStringLiteral("claude-desktop"), QStringLiteral("claude")}},
        {QStringLiteral("com.openai.chat"), {QStringLiteral("chatgpt")}},
        {QStringLiteral("com.openai.codex"), {QStringLiteral("codex")}},
        {QStringLiteral("com.exafunction.windsurf"), {QStringLiteral("windsurf")}},
        {QStringLiteral("dev.zed.Zed"), {QStringLiteral("dev.zed.zed"), QStringLiteral("zed")}},
        {QStringLiteral("com.jetbrains."), {QStringLiteral("jetbrains-")}},
        // Apps whose accessibility trees are slow to read (web views).
        {QStringLiteral("org.mozilla.firefox"), {QStringLiteral("firefox"), QStringLiteral("firefox-esr")}},
        {QStringLiteral("com.tinyspeck.slackmacgap"), {QStringLiteral("slack")}},
        {QStringLiteral("com.hnc.Discord"), {QStringLiteral("discord")}},
        {QStringLiteral("notion.id"), {QStringLiteral("notion-app"), QStringLiteral("notion")}},
        {QStringLiteral("com.figma.Desktop"), {QStringLiteral("figma-linux")}},
        {QStringLiteral("com.linear"), {QStringLiteral("linear")}},
        {QStringLiteral("md.obsidian"), {QStringLiteral("obsidian"), QStringLiteral("md.obsidian.obsidian")}},
        {QStringLiteral("com.apple.systempreferences"),
         {QStringLiteral("gnome-control-center"), QStringLiteral("org.gnome.Settings"), QStringLiteral("systemsettings")}},
        // The browsers whose page content needs the accessibility switch.
        {QStringLiteral("com.google.Chrome"),
         {QStringLiteral("google-chrome"), QStringLiteral("google-chrome-stable"), QStringLiteral("chromium"),
          QStringLiteral("chromium-browser"), QStringLiteral("chrome")}},
        {QStringLiteral("com.google.Chrome.beta"), {QStringLiteral("google-chrome-beta")}},
        {QStringLiteral("com.google.Chrome.canary"), {QStringLiteral("google-chrome-unstable")}},
        {QStringLiteral("com.brave.Browser"), {QStringLiteral("brave-browser"), QStringLiteral("brave")}},
        {QStringLiteral("com.microsoft.edgemac"),
         {QStringLiteral("microsoft-edge"), QStringLiteral("microsoft-edge-stable"), QStringLiteral("msedge")}},
        {QStringLiteral("com.vivaldi.Vivaldi"),
         {QStringLiteral("vivaldi"), QStringLiteral("vivaldi-stable"), QStringLiteral("vivaldi-bin")}},
        // Conferencing apps, also by the names of their programs.
        {QStringLiteral("us.zoom.xos"), {QStringLiteral("zoom"), QStringLiteral("us.zoom.Zoom")}},
        {QStringLiteral("com.microsoft.teams2"),
         {QStringLiteral("teams-for-linux"), QStringLiteral("com.github.IsmaelMartinez.teams_for_linux")}},
        {QStringLiteral("com.microsoft.teams"), {QStringLiteral("teams"), QStringLiteral("microsoft-teams")}},
        {QStringLiteral("com.operasoftware.Opera"), {QStringLiteral("opera")}},
        {QStringLiteral("com.sublimetext."),
         {QStringLiteral("sublime_text"), QStringLiteral("sublime-text"), QStringLiteral("com.sublimetext.")}},
        // Apps that show other people's words: chat, mail, documents.
        {QStringLiteral("com.tinyspeck.slackmacgap"), {QStringLiteral("slack"), QStringLiteral("com.slack.Slack")}},
        {QStringLiteral("com.apple.mail"),
         {QStringLiteral("thunderbird"), QStringLiteral("org.mozilla.Thunderbird"), QStringLiteral("evolution"),
          QStringLiteral("org.gnome.Evolution"), QStringLiteral("geary"), QStringLiteral("org.gnome.Geary")}},
        // Services with a connector that ship a Linux app.
        {QStringLiteral("us.zoom.xos"), {QStringLiteral("zoom"), QStringLiteral("us.zoom.Zoom")}},
        {QStringLiteral("com.getdropbox.dropbox"), {QStringLiteral("dropbox"), QStringLiteral("com.dropbox.Client")}},
        {QStringLiteral("com.todoist.mac.Todoist"), {QStringLiteral("todoist"), QStringLiteral("com.todoist.Todoist")}},
        {QStringLiteral("com.github.GitHubClient"),
         {QStringLiteral("github-desktop"), QStringLiteral("io.github.shiftey.Desktop")}},
        {QStringLiteral("com.apple.Preview"),
         {QStringLiteral("evince"), QStringLiteral("org.gnome.Evince"), QStringLiteral("okular"),
          QStringLiteral("org.kde.okular")}},
    };
    return ids;
}

} // namespace

// The lookup is exact and case-sensitive, trailing dot included: "com.jetbrains." finds its entry,
// but a longer identifier beginning with it does not. A key without an entry adds an empty list,
// which leaves just the ids from TerminalKeys.
QStringList AppIds::linuxIDs(const QString& bundleID)
{
    return table().value(bundleID) + TerminalKeys::linuxIDs(bundleID);
}

bool AppIds::matchesPrefix(const QString& appID, const QString& bundleIDPrefix)
{
    // Case counts in this test, unlike in the Linux ids below. An empty prefix accepts any
    // non-empty id.
    if (appID.startsWith(bundleIDPrefix))
        return true;
    for (const QString& id : linuxIDs(bundleIDPrefix)) {
        // The last character of the table's id picks the comparison. "jetbrains-" is a family and
        // takes "jetbrains-idea"; "firefox" is a single id and takes "Firefox" but not
        // "firefox-nightly".
        const bool family = id.endsWith(QLatin1Char('-')) || id.endsWith(QLatin1Char('.'));
        if (family ? appID.startsWith(id, Qt::CaseInsensitive) : appID.compare(id, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

// Compares whole ids only, so a family id such as "jetbrains-" is not treated as a prefix here:
// "jetbrains-idea" fails against "com.jetbrains." in this method and passes in matchesPrefix().
bool AppIds::matches(const QString& appID, const QString& bundleID)
{
    // An empty appID means that the window's application is unknown. Without the first test it
    // would equal an empty bundleID and count as a match.
    return !appID.isEmpty() && (appID == bundleID || linuxIDs(bundleID).contains(appID, Qt::CaseInsensitive));
}

const QStringList& AppIds::browserBundleIDs()
{
    // Listing a browser here covers its bundle identifier only. For its Linux ids to be recognised
    // as well, the same identifier needs a key in table().
    static const QStringList ids{
        QStringLiteral("com.google.Chrome"),     QStringLiteral("company.thebrowser.Browser"),
        QStringLiteral("com.apple.Safari"),      QStringLiteral("com.microsoft.edgemac"),
        QStringLiteral("com.brave.Browser"),     QStringLiteral("org.mozilla.firefox"),
        QStringLiteral("com.vivaldi.Vivaldi"),   QStringLiteral("com.operasoftware.Opera"),
    };
    return ids;
}

bool AppIds::isBrowser(const QString& appID)
{
    // Both iterators must come from the same list, which holds because browserBundleIDs() returns
    // a reference to one static object; returning by value would break this. The search stops at
    // the first match: "firefox-esr" gets past five entries and matches the sixth through its
    // Linux ids. An empty appID matches none.
    return std::any_of(browserBundleIDs().cbegin(), browserBundleIDs().cend(),
                       [&appID](const QString& id) { return matches(appID, id); });
}

bool AppIds::isTerminal(const QString& appID)
{
    // A terminal is whatever TerminalKeys::of() has a value for, so a new one is added there and
    // not in table().
    return TerminalKeys::of(appID).has_value();
}

} // namespace vimsel::platform
