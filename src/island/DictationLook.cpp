/*
 * Turns the dictation controller's state and the user's shortcuts into plain layout values for the
 * island's dictation face. Settings become key caps and the controller becomes an Input snapshot;
 * make() combines the two without touching either source, so the same arguments describe the same
 * face. It picks a stage from the phase and lists the heights of the body rows from top to bottom,
 * from which bodyHeight() gets the total. Text that can wrap is measured here, so its row height
 * matches the line count.
 */
#include "island/DictationLook.h"

#include "island/IslandText.h"
#include "dictation/KeyCaps.h"
#include "kit/KeyNames.h"
#include "kit/OutsideText.h"
#include "store/Settings.h"

#include <algorithm>
#include <numeric>

namespace vimsel {

IslandKeys IslandKeys::of(const Settings& settings)
{
    IslandKeys keys;
    keys.trigger = dictationKeyCaps(settings.triggerKey);
    // The keys that start Command Mode here: the trigger with the modifier
    // the key watch reads as Command Mode.
    keys.command = shortcutKeyCaps(ShortcutAction::command, settings).value_or(commandModeKeyCaps(settings.triggerKey));
    keys.talk = shortcutKeyCaps(ShortcutAction::talk, settings).value_or(QStringList());
    // Stays optional, unlike the talk and write-from-screen caps, where a missing shortcut becomes
    // an empty list.
    keys.paste = shortcutKeyCaps(ShortcutAction::pasteLast, settings);
    keys.writeFromScreen = shortcutKeyCaps(ShortcutAction::writeFromScreen, settings).value_or(QStringList());
    for (const Shortcut& shortcut : settings.customShortcuts) {
        if (shortcut.action != ShortcutAction::typePrompt)
            continue;
        using Kind = ShortcutTrigger::Kind;
        const Kind kind = shortcut.trigger.kind;
        if (kind == Kind::doubleTap || kind == Kind::tripleTap) {
            QString name = modifierKeyName(shortcut.trigger.code);
            // The side is dropped from the hint, so a name such as "Left Shift" reads "Shift".
            name.remove(QStringLiteral("Left ")).remove(QStringLiteral("Right "));
            keys.typeHint = std::pair(kind == Kind::doubleTap ? QStringLiteral("double tap") : QStringLiteral("triple tap"),
                                      QStringList{name});
        } else if (kind != Kind::mouse) {
            const QStringList caps = keyCaps(shortcut.trigger);
            if (!caps.isEmpty())
                keys.typeHint = std::pair(QStringLiteral("press"), caps);
        }
        // The first typePrompt shortcut decides, even when it gives no hint, as with a mouse
        // trigger or empty caps.
        break;
    }
    return keys;
}

DictationLook::Input DictationLook::Input::of(const DictationController& controller)
{
    // Filled by position, so the order must match the fields of Input. Swapping the neighbouring
    // handsFree and inserted would still compile.
    return {controller.phase(),        controller.mode(),
            controller.handsFree(),    controller.inserted(),
            controller.liveText(),     controller.selectionSentences(),
            controller.messageIsProblem(), controller.targetAppName()};
}

double DictationLook::bodyHeight() const
{
    // Without rows there is no body at all, so the insets don't count either.
    if (rows.isEmpty())
        return 0;
    // Gaps lie only between rows. With the default insets, rows of 16 and 20 give 6 + 36 + 8 + 16
    // = 66.
    return insets.top() + std::accumulate(rows.cbegin(), rows.cend(), 0.0) + gap * double(rows.size() - 1)
           + insets.bottom();
}

DictationLook DictationLook::make(const Input& input, const IslandKeys& keys, bool handsFreeTurn, bool meetingRunning)
{
    using Kind = DictationController::Phase::Kind;
    const bool command = input.mode == DictationMode::command;
    DictationLook look;
    const double general = command ? 460 : (handsFreeTurn || input.handsFree) ? 500 : 420;
    switch (input.phase.kind) {
    case Kind::idle:
        // Idle covers two faces: the confirmation once text was inserted, and the writing face
        // otherwise.
        look.stage = input.inserted ? Stage::inserted : Stage::writing;
        look.width = general;
        break;
    case Kind::processing:
        look.stage = Stage::writing;
        look.width = general;
        break;
    case Kind::recording: {
        look.stage = Stage::listening;
        // Hands-free is tested before command mode here, so a hands-free command recording is 500
        // wide, not 460.
        look.width = input.handsFree ? 500 : command ? 460 : 420;
        look.keys = command ? keys.command : keys.trigger;
        if (command) {
            const QString named = input.targetAppName ? OutsideText::isolated(*input.targetAppName) : QString();
            const QString app = named.isEmpty() ? QStringLiteral("this app") : named;
            // An unset count means a selection of unknown length, which is not the same as 0,
            // where nothing is selected and new text is written.
            if (!input.selectionSentences)
                look.selectionLine = QStringLiteral("Rewriting your selection in ") + app;
            else if (*input.selectionSentences > 0)
                look.selectionLine = QStringLiteral("Rewriting your selection \u00B7 %1 sentence%2 in ")
                                         .arg(*input.selectionSentences)
                                         .arg(*input.selectionSentences == 1 ? QString() : QStringLiteral("s"))
                                     + app;
            else
                look.selectionLine = QStringLiteral("Nothing selected \u00B7 writing new text in ") + app;
            look.rows.append(16);
        }
        const QString live = input.liveText.trimmed();
        if (!live.isEmpty()) {
            const double textWidth = look.width - 42;
            int lines = 1;
            if (command) {
                // A command is kept whole and bright, with its row capped at two lines, or 40.
                // Dictation is cut to one line by fitCaption(), with the last six words bright.
                look.caption = CaptionFit{QString(), live};
                lines = IslandText::lines(live, 14, FontWeight::Medium, std::max(textWidth, 1.0)) < 2 ? 1 : 2;
            } else {
                look.caption = fitCaption(live, 6, textWidth);
            }
            look.messageLines = lines;
            look.rows.append(lines * 20);
        }
        // Added last so that the meeting row sits below the selection line and the caption.
        if (meetingRunning) {
            look.meetingRunning = true;
            look.rows.append(16);
        }
        break;
    }
    case Kind::message: {
        look.stage = Stage::message;
        look.flash = FlashLook::make(input.phase.text, input.messageIsProblem, keys.trigger, keys.talk, keys.paste);
        const FlashLook& flash = look.flash;
        // A flash with neither pieces, text nor meeting, such as "Cancelled", adds no row, so its
        // body height is 0.
        if (!flash.meeting && flash.pieces) {
            look.rows = {20};
        } else if (!flash.meeting && flash.text) {
            // Long text is held to three lines, so this row is 20, 40 or 60 high. Empty text still
            // takes one line.
            const int lines = flash.text->isEmpty()
                                  ? 1
                                  : std::clamp(IslandText::lines(*flash.text, 14, FontWeight::Medium, 378), 1, 3);
            look.messageLines = lines;
            look.rows = {double(lines * 20)};
        } else if (flash.meeting) {
            // Meeting flashes are tighter and narrower: with a detail line the body is 6 + 18 + 2
            // + 16 + 14 = 56 high, without one 38.
            look.rows = flash.detail ? QList<double>{18, 16} : QList<double>{18};
            look.insets.setBottom(14);
            look.gap = 2;
            look.width = 360;
        }
        break;
    }
    }
    return look;
}

} // namespace vimsel
