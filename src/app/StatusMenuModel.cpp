#include "app/StatusMenuModel.h"

#include "kit/Graphemes.h"
#include "kit/KeyNames.h"
#include "store/JsonCoding.h"

#include <QLocale>

#include <cmath>

namespace vimsel {

namespace {

using Kind = MenuRow::Kind;

MenuRow item(QString title, MenuAction action)
{
    MenuRow row;
    row.title = std::move(title);
    row.action = action;
    return row;
}

QString modeName(const Settings& settings)
{
    if (!settings.forcedModeID)
        return QStringLiteral("Automatic");
    for (const CustomMode& mode : settings.customModes) {
        if (mode.id == *settings.forcedModeID)
            return mode.name;
    }
    return QStringLiteral("Automatic");
}

QString languageName(const Settings& settings)
{
    if (settings.transcriptionEngine == TranscriptionEngine::cloudWhisper) {
        if (settings.whisperLanguage.isEmpty())
            return QStringLiteral("Any language");
        return StatusMenuModel::languageDisplayName(settings.whisperLanguage);
    }
    const QString code = settings.localeID.section(QRegularExpression(QStringLiteral("[-_]")), 0, 0);
    if (code.isEmpty())
        return settings.localeID;
    const QString name = StatusMenuModel::languageDisplayName(code);
    return name == code ? settings.localeID : name;
}

QString styleTitle(WritingStyle style)
{
    return title(style);
}

// The entries of the Language submenu.
QList<MenuRow> languageEntries(const MenuInputs& in)
{
    const Settings& s = in.settings;
    const bool cloud = s.transcriptionEngine == TranscriptionEngine::cloudWhisper;
    QList<MenuRow> entries;
    for (const QString& identifier : s.favoriteLocaleIDs) {
        MenuRow entry = item(StatusMenuModel::localeDisplayName(identifier), MenuAction::pickLanguage);
        entry.represented = identifier;
        entry.checked = !cloud && identifier == s.localeID;
        entries.append(entry);
    }
    if (in.signedIn) {
        MenuRow any = item(QStringLiteral("Any language (Vimsel Cloud)"), MenuAction::pickLanguage);
        any.represented = QStringLiteral("cloud:any");
        any.checked = cloud && s.whisperLanguage.isEmpty();
        entries.prepend(any);
    }
    if (cloud && !s.whisperLanguage.isEmpty()) {
        MenuRow chosen = item(StatusMenuModel::languageDisplayName(s.whisperLanguage) +
                                  QStringLiteral(" (Vimsel Cloud)"),
                              MenuAction::pickLanguage);
        chosen.represented = QStringLiteral("cloud:") + s.whisperLanguage;
        chosen.checked = true;
        entries.insert(in.signedIn ? 1 : 0, chosen);
    }
    return entries;
}

} // namespace

QString StatusMenuModel::triggerText(TriggerKey key)
{
    return dictationKeyCaps(key).join(QLatin1Char('+'));
}

double StatusMenuModel::rowWidth(const QList<std::pair<QString, QString>>& pairs,
                                 const std::function<double(const QString&, bool)>& measure)
{
    double widest = 220;
    for (const auto& [title, detail] : pairs) {
        const double width =
            (measure ? measure(title, false) : 0) + 32 + (measure ? measure(detail, true) : 0);
        widest = std::max(widest, width);
    }
    return std::ceil(widest);
}

QString StatusMenuModel::languageDisplayName(const QString& code)
{
    const QLocale locale(code);
    if (code.isEmpty() || locale.language() == QLocale::C)
        return code;
    // QLocale falls back to the C locale for unknown codes, and reads
    // "en-XX" as English: compare the code it reports.
    const QString known = QLocale::languageToCode(locale.language());
    if (known.compare(code, Qt::CaseInsensitive) != 0)
        return code;
    return QLocale::languageToString(locale.language());
}

QString StatusMenuModel::localeDisplayName(const QString& identifier)
{
    const QStringList parts = identifier.split(QRegularExpression(QStringLiteral("[-_]")));
    const QString language = languageDisplayName(parts.value(0));
    if (language == parts.value(0))
        return identifier;
    if (parts.size() < 2)
        return language;
    const QLocale locale(identifier);
    const QString region = parts.last();
    if (QLocale::territoryToCode(locale.territory()).compare(region, Qt::CaseInsensitive) != 0)
        return language;
    return language + QStringLiteral(" (") + QLocale::territoryToString(locale.territory()) +
           QLatin1Char(')');
}

QList<MenuRow> StatusMenuModel::build(const MenuInputs& in)
{
    const Settings& s = in.settings;
    const QString trigger = triggerText(s.triggerKey);
    const bool recording = in.phase.kind == DictationController::Phase::Kind::recording;

    const std::pair<QString, QString> account{
        in.accountLoaded ? QStringLiteral("Account\u2026") : QStringLiteral("Sign in to Vimsel\u2026"),
        QString()};
    const std::pair<QString, QString> handsFree{
        recording ? QStringLiteral("Stop dictation") : QStringLiteral("Start hands-free dictation"),
        recording ? trigger : QStringLiteral("Double-tap ") + trigger};
    const std::pair<QString, QString> style{QStringLiteral("Style"), styleTitle(s.defaultStyle)};
    const std::pair<QString, QString> mode{QStringLiteral("Mode"), Graphemes::left(modeName(s), 24)};
    const std::pair<QString, QString> cleanup{
        QStringLiteral("Cleanup"), s.cleanupEngine == CleanupEngineKind::apple
                                       ? QStringLiteral("On-device")
                                   : s.cleanupEngine == CleanupEngineKind::vimsel
                                       ? QStringLiteral("Vimsel AI")
                                       : QStringLiteral("Basic")};
    const std::pair<QString, QString> language{QStringLiteral("Language"), languageName(s)};
    const double tab = rowWidth({account, handsFree, style, mode, cleanup, language}, in.measure);
    auto twoColumn = [tab](const std::pair<QString, QString>& pair) {
        return MenuRowTitle{pair.first, pair.second, tab};
    };
    auto submenu = [&twoColumn](const std::pair<QString, QString>& pair) {
        MenuRow row = item(pair.first, MenuAction::none);
        row.isSubmenu = true;
        row.rowTitle = twoColumn(pair);
        return row;
    };

    QList<MenuRow> rows;

    // The status line, or the permission warning while the tap is missing.
    if (in.tapInstalled) {
        MenuRow line;
        line.kind = Kind::statusLine;
        line.enabled = false;
        line.statusParts = MenuStatusLine::parts({in.meetingRecording, in.meetingPaused,
                                                  in.meetingElapsed, in.appHint, recording,
                                                  in.handsFree, s.triggerKey, in.talkKeyCaps});
        line.accessibleLabel = MenuStatusLine::plainText(line.statusParts);
        line.title = line.accessibleLabel;
        rows.append(line);
    } else {
        // No permission unlocks the keys here: the row names what keeps the
        // key watch from starting, where it is known.
        const bool reason = !in.tapProblem.isEmpty();
        MenuRow warning = item(reason ? in.tapProblem : QStringLiteral("Turn on Accessibility\u2026"),
                               MenuAction::openSetup);
        warning.icon = QStringLiteral("exclamationmark.triangle");
        warning.iconDescription = reason ? QStringLiteral("Keys unavailable") : QStringLiteral("Needs a permission");
        const QString why = reason ? QStringLiteral("Your keys don't work until this is fixed.")
                                   : QStringLiteral("Your keys don't work until you do.");
        if (in.subtitles) {
            warning.headerTitle = true;
            warning.subtitle = why;
        } else {
            warning.rowTitle = MenuRowTitle{warning.title, why, tab};
        }
        rows.append(warning);
    }

    if (!in.online) {
        MenuRow offline = item(in.onDeviceModelAvailable
                                   ? QStringLiteral("Offline \u00b7 Talk answers on this computer")
                                   : QStringLiteral("Offline \u00b7 Talk needs the internet"),
                               MenuAction::none);
        offline.enabled = false;
        rows.append(offline);
    }

    MenuRow accountRow = item(account.first, MenuAction::openAccount);
    accountRow.icon = QStringLiteral("person");
    accountRow.rowTitle = twoColumn(account);
    rows.append(accountRow);
    rows.append(MenuRow::separator());

    MenuRow handsFreeRow = item(handsFree.first, MenuAction::toggleDictation);
    handsFreeRow.rowTitle = twoColumn(handsFree);
    rows.append(handsFreeRow);
    MenuRow paste = item(QStringLiteral("Paste last result"), MenuAction::pasteLast);
    // The paste chord is the key watch's, not the menu's: named, not taken.
    paste.keyText = chordText(modifierFlag::control | modifierFlag::command, QStringLiteral("V"));
    paste.enabled = in.lastResult.has_value();
    rows.append(paste);
    rows.append(MenuRow::separator());

    if (in.meetingRecording) {
        rows.append(item(in.meetingPaused ? QStringLiteral("Resume meeting notes")
                                          : QStringLiteral("Pause meeting notes"),
                         MenuAction::toggleMeetingPause));
        rows.append(item(QStringLiteral("Stop and save meeting notes"), MenuAction::toggleMeeting));
        rows.append(item(QStringLiteral("Open live transcript"), MenuAction::openMeetings));
    } else {
        rows.append(item(QStringLiteral("Take meeting notes"), MenuAction::toggleMeeting));
    }

    rows.append(item(QStringLiteral("Transcribe a file\u2026"), MenuAction::openFileTranscription));
    rows.append(item(QStringLiteral("Open library"), MenuAction::openLibrary));
    rows.append(MenuRow::separator());

    // The quick settings.
    MenuRow styleRow = submenu(style);
    for (WritingStyle option : {WritingStyle::formal, WritingStyle::casual, WritingStyle::veryCasual}) {
        MenuRow entry = item(styleTitle(option), MenuAction::pickStyle);
        entry.represented = rawValue(option);
        entry.checked = option == s.defaultStyle;
        styleRow.submenu.append(entry);
    }
    rows.append(styleRow);

    MenuRow modeRow = submenu(mode);
    MenuRow automatic = item(QStringLiteral("Automatic (by app)"), MenuAction::pickMode);
    automatic.checked = !s.forcedModeID.has_value();
    modeRow.submenu.append(automatic);
    for (const CustomMode& custom : s.customModes) {
        if (!custom.enabled)
            continue;
        MenuRow entry = item(custom.name, MenuAction::pickMode);
        entry.represented = json::uuidText(custom.id);
        entry.checked = s.forcedModeID == custom.id;
        modeRow.submenu.append(entry);
    }
    rows.append(modeRow);

    MenuRow cleanupRow = submenu(cleanup);
    for (CleanupEngineKind engine : availableCleanupEngines(in.onDeviceModelAvailable)) {
        MenuRow entry = item(title(engine), MenuAction::pickEngine);
        entry.represented = rawValue(engine);
        entry.checked = engine == s.cleanupEngine;
        cleanupRow.submenu.append(entry);
    }
    rows.append(cleanupRow);

    MenuRow languageRow = submenu(language);
    languageRow.submenu = languageEntries(in);
    rows.append(languageRow);

    rows.append(MenuRow::separator());
    rows.append(item(QStringLiteral("History\u2026"), MenuAction::openHistory));
    MenuRow settingsRow = item(QStringLiteral("Settings\u2026"), MenuAction::openSettings);
    settingsRow.keyEquivalent = QStringLiteral("Ctrl+,");
    rows.append(settingsRow);

    if (in.updaterStarted) {
        if (in.waitingVersion) {
            rows.append(item(QStringLiteral("Relaunch to install Vimsel ") + *in.waitingVersion,
                             MenuAction::relaunchToUpdate));
        } else {
            MenuRow check = item(in.updateChecking ? QStringLiteral("Checking\u2026")
                                                   : QStringLiteral("Check for updates\u2026"),
                                 MenuAction::checkForUpdates);
            check.enabled = in.canCheckForUpdates && !in.updateChecking;
            rows.append(check);
        }
    }

    rows.append(MenuRow::separator());
    MenuRow quit = item(QStringLiteral("Quit Vimsel"), MenuAction::quit);
    quit.keyEquivalent = QStringLiteral("Ctrl+Q");
    if (in.meetingRecording)
        quit.subtitle = QStringLiteral("Quitting saves the meeting first.");
    rows.append(quit);
    return rows;
}

} // namespace vimsel
