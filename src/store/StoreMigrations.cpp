/*
 * Updates loaded settings that still hold earlier defaults, and picks the recording folders to
 * remember as past ones. The functions change the settings they are given or add to a map of
 * marks, and leave saving to the caller. The shortcut steps are gated by a version number in the
 * settings, the cursor and folder steps by keys in the preferences. The address and engine steps
 * have no mark and look at the current value on each call.
 */
#include "store/StoreMigrations.h"

#include "store/Preferences.h"
#include "store/Recording.h"
#include "store/Settings.h"
#include "store/Shortcut.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

#include <sys/stat.h>
#include <unistd.h>

namespace vimsel {

namespace {

constexpr quint64 controlOption = 0xC0000;
constexpr qint64 spaceKey = 49;
constexpr qint64 leftControlKey = 59;
constexpr qint64 rightControlKey = 62;

bool hasTrigger(const QList<Shortcut>& shortcuts, const ShortcutTrigger& trigger)
{
    return std::any_of(shortcuts.cbegin(), shortcuts.cend(),
                       [&trigger](const Shortcut& shortcut) { return shortcut.trigger == trigger; });
}

bool hasAction(const QList<Shortcut>& shortcuts, ShortcutAction action)
{
    return std::any_of(shortcuts.cbegin(), shortcuts.cend(),
                       [action](const Shortcut& shortcut) { return shortcut.action == action; });
}

bool isUnder(const QString& path, const QString& folder)
{
    // The added slash stops at whole folder names: "/usrdata" is not under "/usr". An empty folder
    // contains nothing, so an unresolved home folder in isSystemFolder() makes no exception.
    return !folder.isEmpty() && (path == folder || path.startsWith(folder + QLatin1Char('/')));
}

// The root, and what the system keeps in /etc, /proc, /sys, /dev, /usr,
// /bin, /sbin, /lib*, /boot, /var (but a home folder there) and /run (but
// /run/media, where the desktop mounts removable drives).
bool isSystemFolder(const QString& path)
{
    // Has to come before the list of roots, which holds "/run" and would refuse the mounted drives
    // as well. "/run/media" itself still falls through and is refused.
    if (isUnder(path, QStringLiteral("/run/media")) && path != QLatin1String("/run/media"))
        return false;
    static const QStringList roots{QStringLiteral("/etc"),  QStringLiteral("/proc"), QStringLiteral("/sys"),
                                   QStringLiteral("/dev"),  QStringLiteral("/usr"),  QStringLiteral("/bin"),
                                   QStringLiteral("/sbin"), QStringLiteral("/boot"), QStringLiteral("/run")};
    // Section 1 is the first folder name: "/lib64/modules" gives "lib64", so one prefix test
    // covers the variants of lib.
    if (path == QLatin1String("/") || path.section(QLatin1Char('/'), 1, 1).startsWith(QLatin1String("lib")))
        return true;
    if (std::any_of(roots.cbegin(), roots.cend(), [&path](const QString& root) { return isUnder(path, root); }))
        return true;
    // The home path is resolved because the paths compared with it are: with /home linked to
    // /var/home, a user's folder shows up here as one under /var.
    const QString home = QFileInfo(QDir::homePath()).canonicalFilePath();
    return isUnder(path, QStringLiteral("/var")) && !(isUnder(home, QStringLiteral("/var")) && isUnder(path, home));
}

// A folder of the user's, not a link.
bool isOwnFolder(const QString& path)
{
    struct stat info {};
    // lstat describes a link itself and not its target, so a link to a folder fails the directory
    // test.
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0 && S_ISDIR(info.st_mode)
        && info.st_uid == ::geteuid();
}

// A folder a record names is trusted only when the app marked it when it
// made it or the user chose it; the rest guards against a mark planted
// where the system or another user keeps files.
bool isMadeByTheApp(const QString& folder)
{
    // A null character would end the path early in the C call, so it is ruled out first. cleanPath
    // changes "/a/../b" and a trailing slash, and canonicalFilePath gives an empty string for a
    // missing folder, so those fail the comparisons too.
    if (folder.contains(QChar(0)) || !QDir::isAbsolutePath(folder) || QDir::cleanPath(folder) != folder
        || QFileInfo(folder).canonicalFilePath() != folder || isSystemFolder(folder) || !isOwnFolder(folder))
        return false;
    return Recording::hasFolderMark(folder);
}

// Adds each default whose action and trigger are both still free.
void addFreeDefaults(QList<Shortcut>& shortcuts)
{
    for (const Shortcut& preset : Shortcut::defaults()) {
        // The checks see the presets appended earlier in this loop as well, so when two defaults
        // share an action, only the first can be added here.
        if (!hasAction(shortcuts, preset.action) && !hasTrigger(shortcuts, preset.trigger))
            shortcuts.append(preset);
    }
}

// Talk on Control-Option-Space moves to the Control-Option chord.
void moveTalkToChord(QList<Shortcut>& shortcuts)
{
    // The chord is read from the first default, so the order of Shortcut::defaults() matters to
    // this step.
    const ShortcutTrigger chord = Shortcut::defaults().at(0).trigger;
    const ShortcutTrigger oldTalk{ShortcutTrigger::Kind::key, spaceKey, controlOption};
    const auto talk = std::find_if(shortcuts.begin(), shortcuts.end(), [&oldTalk](const Shortcut& shortcut) {
        return shortcut.action == ShortcutAction::talk && shortcut.trigger == oldTalk;
    });
    // If another shortcut already has the chord, talk stays where it is, so that one trigger does
    // not start two actions.
    if (talk != shortcuts.end() && !hasTrigger(shortcuts, chord))
        talk->trigger = chord;
}

// The tap defaults, unless the user already uses a Control key otherwise.
void addTapDefaults(QList<Shortcut>& shortcuts, const QList<TriggerKey>& triggerKeys)
{
    const bool controlTaken = std::any_of(shortcuts.cbegin(), shortcuts.cend(), [](const Shortcut& shortcut) {
        const ShortcutTrigger& trigger = shortcut.trigger;
        // A shortcut of kind key or mouse does not count as using Control, even when its code is
        // 57 plus 2 or 62.
        return (trigger.code == leftControlKey || trigger.code == rightControlKey)
            && trigger.kind != ShortcutTrigger::Kind::key && trigger.kind != ShortcutTrigger::Kind::mouse;
    });
    if (controlTaken || triggerKeys.contains(TriggerKey::rightControl))
        return;
    for (const Shortcut& preset : Shortcut::defaults()) {
        const bool tap = preset.trigger.kind == ShortcutTrigger::Kind::doubleTap
            || preset.trigger.kind == ShortcutTrigger::Kind::tripleTap;
        // Only the trigger has to be free here, unlike in addFreeDefaults(): an action that
        // already has a shortcut can gain a tap as a second one.
        if (tap && !hasTrigger(shortcuts, preset.trigger))
            shortcuts.append(preset);
    }
}

// Drops unchanged former defaults (for those who had them installed) and
// puts the current defaults in their places where their triggers are free.
void replaceFormerDefaults(QList<Shortcut>& shortcuts, qint64 loadedVersion)
{
    // Tests the version as loaded, since the earlier steps have raised the stored one by now. A
    // list that came in below 4 keeps its entries, even those equal to a former default.
    if (loadedVersion >= 4) {
        const QList<Shortcut>& former = Shortcut::formerDefaults();
        // Action and trigger must both match, so a former default that the user changed stays.
        shortcuts.removeIf([&former](const Shortcut& shortcut) {
            return std::any_of(former.cbegin(), former.cend(), [&shortcut](const Shortcut& old) {
                return old.action == shortcut.action && old.trigger == shortcut.trigger;
            });
        });
    }
    const QList<Shortcut>& defaults = Shortcut::defaults();
    for (qsizetype i = 0; i < defaults.size(); ++i) {
        // Position i follows the order of the defaults, capped at the list's end: with one
        // shortcut in the list, a default at i = 3 is inserted at index 1.
        if (!hasTrigger(shortcuts, defaults[i].trigger))
            shortcuts.insert(std::min(i, shortcuts.size()), defaults[i]);
    }
}

} // namespace

// Each step stores its own number when done, so a list at version 1 passes through all of them,
// one at 5 only through the last, and one at 6 is left alone. The order matters, since later steps
// work on the triggers that earlier ones added or moved.
void migrateDefaultShortcuts(Settings& settings)
{
    const qint64 loadedVersion = settings.shortcutDefaultsVersion;
    QList<Shortcut>& shortcuts = settings.customShortcuts;
    if (settings.shortcutDefaultsVersion < 2) {
        addFreeDefaults(shortcuts);
        settings.shortcutDefaultsVersion = 2;
    }
    if (settings.shortcutDefaultsVersion < 3) {
        moveTalkToChord(shortcuts);
        settings.shortcutDefaultsVersion = 3;
    }
    if (settings.shortcutDefaultsVersion < 4) {
        addFreeDefaults(shortcuts);
        settings.shortcutDefaultsVersion = 4;
    }
    if (settings.shortcutDefaultsVersion < 5) {
        addTapDefaults(shortcuts, settings.triggerKeys());
        settings.shortcutDefaultsVersion = 5;
    }
    if (settings.shortcutDefaultsVersion <= 5) {
        replaceFormerDefaults(shortcuts, loadedVersion);
        settings.shortcutDefaultsVersion = 6;
    }
}

void migrateAccountAddress(Settings& settings)
{
    // Only these exact strings are replaced; an address with another port or a path stays as the
    // user set it.
    if (settings.cloudURL == QLatin1String("http://localhost:4810")
        || settings.cloudURL == QLatin1String("http://127.0.0.1:4810"))
        settings.cloudURL = QString::fromLatin1(Settings::defaultCloudURL);
}

void migrateOrbCursor(Settings& settings, const Preferences& preferences, QVariantMap& marks)
{
    const QString key = QStringLiteral("orbCursorDefault");
    if (preferences.boolValue(key))
        return;
    if (settings.cursorSkin == QLatin1String("pointer"))
        settings.cursorSkin = QStringLiteral("orb");
    // Marked even when the skin was a different one, so that a user who picks "pointer" later
    // keeps it.
    marks.insert(key, true);
}

void migrateArrowCursor(Settings& settings, const Preferences& preferences, QVariantMap& marks)
{
    const QString key = QStringLiteral("arrowCursorDefault");
    if (preferences.boolValue(key))
        return;
    // Takes "pointer" as well as "orb", so the result is the same whether or not
    // migrateOrbCursor() changed the value first.
    if (settings.cursorSkin == QLatin1String("orb") || settings.cursorSkin == QLatin1String("pointer"))
        settings.cursorSkin = QStringLiteral("arrow");
    if (settings.inkTheme == QLatin1String("mono"))
        settings.inkTheme = QStringLiteral("aurora");
    marks.insert(key, true);
}

void seedPastRecordingsFolders(const QList<Recording>& recordings, const Preferences& preferences, QVariantMap& marks)
{
    const QString key = QString::fromLatin1(Recording::pastFoldersKey);
    // Tests for the key and not its value, because an empty list also means the step has run.
    if (preferences.contains(key))
        return;
    QStringList folders;
    for (const Recording& recording : recordings) {
        // An unset path is skipped before it is dereferenced, and a repeated one is dropped before
        // the checks that go to the file system.
        if (!recording.folderPath || folders.contains(*recording.folderPath)
            || Recording::isLibraryFolder(*recording.folderPath, preferences)
            || !isMadeByTheApp(*recording.folderPath))
            continue;
        folders.append(*recording.folderPath);
    }
    marks.insert(key, folders);
}

void migrateEngines(Settings& settings, bool onDeviceModelAvailable)
{
    const QList<CleanupEngineKind> available = availableCleanupEngines(onDeviceModelAvailable);
    // Checked on each call and not once, since whether the on-device model is available can differ
    // between calls. The two settings are replaced independently of each other.
    if (!available.contains(settings.cleanupEngine))
        settings.cleanupEngine = defaultCleanupEngine(onDeviceModelAvailable);
    if (!available.contains(settings.commandEngine))
        settings.commandEngine = defaultCommandEngine(onDeviceModelAvailable);
}

} // namespace vimsel
