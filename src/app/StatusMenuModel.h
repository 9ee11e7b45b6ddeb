#pragma once

#include "app/MenuStatusLine.h"
#include "dictation/api/DictationController.h"
#include "store/Settings.h"

#include <QList>
#include <QString>

#include <functional>
#include <optional>

namespace vimsel {

// What a tray-menu item does; the shell's menu actions.
enum class MenuAction {
    none,
    openSetup,
    openAccount,
    toggleDictation,
    pasteLast,
    toggleMeetingPause,
    toggleMeeting,
    openMeetings,
    openFileTranscription,
    openLibrary,
    pickStyle,
    pickMode,
    pickEngine,
    pickLanguage,
    openHistory,
    openSettings,
    relaunchToUpdate,
    checkForUpdates,
    quit,
};

// A title with a detail behind one right-aligned tab stop.
struct MenuRowTitle {
    QString title;
    QString detail; // empty: no tab, no detail
    double tab = 0;
    bool operator==(const MenuRowTitle&) const = default;
};

// One row of the tray menu as the menu model builds it.
struct MenuRow {
    enum class Kind { item, separator, statusLine };

    Kind kind = Kind::item;
    QString title;                     // the plain title
    std::optional<MenuRowTitle> rowTitle; // the two-column title, when the row has one
    bool headerTitle = false;          // a bold title
    QString subtitle;
    QString icon;                      // a symbol name ("person", "exclamationmark.triangle")
    QString iconDescription;
    MenuAction action = MenuAction::none;
    bool enabled = true;
    bool checked = false;
    QString represented;               // the choice a quick-settings entry carries
    QString keyEquivalent;             // portable key text of the menu's shortcut, e.g. "Ctrl+Q"
    QString keyText;                   // a chord that works elsewhere, in Linux key names
    bool isSubmenu = false;            // the quick-settings rows, even when empty
    QList<MenuRow> submenu;
    QList<MenuStatusLine::Part> statusParts;
    QString accessibleLabel;

    static MenuRow separator()
    {
        MenuRow row;
        row.kind = Kind::separator;
        return row;
    }
};

// Everything one build of the menu reads.
struct MenuInputs {
    Settings settings;
    bool accountLoaded = false;
    bool signedIn = false; // a non-empty account token is stored
    DictationController::Phase phase;
    bool handsFree = false;
    std::optional<QString> lastResult;
    bool meetingRecording = false;
    bool meetingPaused = false;
    std::optional<QString> appHint;
    double meetingElapsed = 0;
    bool tapInstalled = false;
    // Why the key watch could not start, when the desktop says.
    QString tapProblem;
    bool online = true;
    bool onDeviceModelAvailable = false;
    bool updaterStarted = false;
    std::optional<QString> waitingVersion;
    bool updateChecking = false;
    bool canCheckForUpdates = false;
    QStringList talkKeyCaps;
    // Whether menu items can carry a subtitle under their title.
    bool subtitles = false;
    // The width of a title in the menu font (false) or of a detail in the
    // detail font (true).
    std::function<double(const QString& text, bool detail)> measure;
};

// Builds the tray menu anew from the state at the moment it opens.
class StatusMenuModel {
public:
    static QList<MenuRow> build(const MenuInputs& inputs);

    // The dictation trigger's key caps joined with a blank.
    static QString triggerText(TriggerKey key);
    // The shared tab location of two-column rows: the widest of title + 32
    // + detail, at least 220, rounded up.
    static double rowWidth(const QList<std::pair<QString, QString>>& pairs,
                           const std::function<double(const QString&, bool)>& measure);
    static MenuRowTitle rowTitle(const QString& title, const QString& detail, double tab)
    {
        return {title, detail, tab};
    }
    // "English (United States)" for "en-US"; the identifier itself when the
    // system has no name for it.
    static QString localeDisplayName(const QString& identifier);
    // "French" for "fr"; the code itself when unknown.
    static QString languageDisplayName(const QString& code);
};

} // namespace vimsel
