import QtQuick
import QtQuick.Layouts
import Vimsel.Kit
import Vimsel.SettingsUi

// The Shortcuts page: the dictation keys, one row per action with its
// triggers and warnings, and the drawing-while-talking switch.
SettingsPage {
    id: page
    required property ShortcutsPageModel model
    title: "Shortcuts."
    lede: "The keys you hold, and a key for anything else. All of them live here."

    // Hiding the window ends a recording, as leaving the page does.
    Connections {
        target: page.Window.window
        function onVisibleChanged() {
            if (page.Window.window && !page.Window.window.visible)
                page.model.cancel()
        }
    }

    SettingsGroup {
        objectName: "holdGroup"
        title: "The keys you hold"
        note: "That's all you need. For the rest, ask Talk: “reply saying…”, “send this to Claude”, “open Vimsel”."
        SettingsRow {
            tight: true
            leading: SettingsRowText { label: "Hold to dictate"; detail: "Hold, speak, let go." }
            SettingsPicker {
                objectName: "dictationKey"
                label: "Dictation key"
                options: page.model.keyChoices
                selection: page.model.keyValue
                onPicked: value => page.model.chooseKey(value)
            }
        }
        SettingsRow {
            tight: true
            leading: SettingsRowText {
                label: "Second key"
                detail: "Many laptop keyboards have no Right Super or Right Ctrl."
            }
            SettingsPicker {
                objectName: "secondKey"
                label: "Second key"
                options: page.model.secondChoices
                selection: page.model.secondValue
                onPicked: value => page.model.chooseSecondKey(value)
            }
        }
        Repeater {
            model: page.model.holdRows
            ShortcutActionRow { required property var modelData; row: modelData; pageModel: page.model }
        }
    }

    SettingsGroup {
        objectName: "actionGroup"
        title: "Every action"
        Repeater {
            model: page.model.actionRows
            ShortcutActionRow { required property var modelData; row: modelData; pageModel: page.model }
        }
    }

    SettingsGroup {
        objectName: "mouse"
        title: "Mouse"
        note: "Side buttons on most mice, Logitech included, work directly. If Solaar or Piper has taken a button, set it back to its default there, then record it here. Esc cancels recording."
        SettingsToggle {
            objectName: "drawWhileTalking"
            label: "While holding Talk, drag the mouse to circle what you mean"
            on: page.model.drawWhileTalking
            onToggled: value => page.model.drawWhileTalking = value
        }
    }
}
