import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Vimsel.Kit

// Every piece of the settings control kit on one page, for the kit's view
// tests and its screenshot.
SettingsPage {
    id: gallery
    width: 760
    height: 1400
    title: "Kit."
    lede: "Every piece, drawn with the palette."
    jump: ["Rows", "Inputs", "Items"]
    footerShown: true
    property bool flag: true
    property string choice: "b"
    property string typed: ""
    property int confirmed: 0
    property bool closedBeforeAction: false
    trailing: SettingsPrimaryButton { objectName: "primary"; text: "Add" }
    footer: SettingsLinkButton { objectName: "link"; text: "Open the folder" }

    SettingsGroup {
        objectName: "Rows"
        title: "Rows"
        note: "A note under the group."
        trailing: SettingsButton { objectName: "small"; text: "Edit"; small: true }
        SettingsRow {
            objectName: "tintedRow"
            tinted: true
            leading: SettingsRowText { label: "Tinted"; detail: "A row on the selection colour." }
            SettingsPill { objectName: "pill"; text: "On"; tone: "mint"; symbol: "checkmark.shield" }
        }
        SettingsRow {
            objectName: "tightRow"
            tight: true
            leading: SettingsRowText { label: "Warned"; detail: "Something is off."; warning: true }
            SettingsBadge { objectName: "greyBadge"; text: "Learned"; tone: "grey" }
            SettingsBadge { objectName: "butterBadge"; text: "New"; tone: "butter"; small: true }
        }
        SettingsRow {
            objectName: "plainRow"
            leading: SettingsRowText { label: "A row"; detail: "" }
        }
        SettingsRow {
            objectName: "plainTightRow"
            tight: true
            leading: SettingsRowText { label: "A tight row"; warning: true }
        }
        SettingsToggle {
            objectName: "toggle"
            label: "Play sounds"
            detail: "Soft cues when listening starts."
            on: gallery.flag
            onToggled: value => gallery.flag = value
        }
        SettingsBlock {
            SettingsKeyLine {
                objectName: "keyLine"
                parts: [{ word: "Hold" }, { key: "Ctrl" }, { key: "Alt" }, { word: "to talk" }]
            }
        }
        SettingsEmpty { title: "No snippets yet"; text: "Add one above." }
    }
    SettingsGroup {
        objectName: "Inputs"
        title: "Inputs"
        SettingsBlock {
            SettingsSegmented {
                objectName: "segmented"
                options: [{ value: "a", title: "One" }, { value: "b", title: "Two", badge: "Beta" }, { value: "c", title: "Three" }]
                selection: gallery.choice
                onPicked: value => gallery.choice = value
            }
            SettingsSegmented {
                objectName: "compactSegmented"
                compact: true
                options: [{ value: "a", title: "One" }, { value: "b", title: "Two" }, { value: "c", title: "Three" }]
                selection: "none"
            }
            SettingsPicker {
                objectName: "picker"
                label: "Language"
                options: [{ value: "en", title: "English" }, { value: "de", title: "German" }]
                selection: "de"
            }
            SettingsMenu {
                objectName: "menu"
                title: "Add app\u2026"
                MenuItem { text: "Files" }
            }
            SettingsSelectLook { title: "A look-alike" }
            SettingsField {
                objectName: "field"
                Layout.fillWidth: true
                placeholder: "Name"
                text: gallery.typed
                onEdited: text => gallery.typed = text
            }
            SettingsField {
                objectName: "secureLines"
                Layout.fillWidth: true
                placeholder: "Key"
                prompt: "Paste the key"
                secure: true
                minLines: 2
                maxLines: 8
            }
            SettingsField {
                objectName: "growing"
                Layout.fillWidth: true
                placeholder: "Instructions"
                minLines: 2
                maxLines: 8
            }
            SettingsEditor { Layout.fillWidth: true; editorHeight: 80; text: "Notes" }
        }
    }
    SettingsItemCard {
        objectName: "Items"
        SettingsItemHeader {
            objectName: "itemHeader"
            name: "Email"
            on: true
        }
        SettingsItemLabel { text: "Instructions" }
        SettingsInlineField { placeholder: "Word"; text: "Vimsel" }
        Flow {
            Layout.fillWidth: true
            spacing: 6
            SettingsTag { objectName: "tag"; text: "Plain" }
            SettingsTag { objectName: "removableTag"; text: "Removable"; removable: true }
            SettingsAppChip { objectName: "chip"; appId: "com.example.unknown" }
        }
        SettingsCard {
            SettingsTitle { title: "A card"; lede: "With a lede." }
            SettingsKey { text: "Esc" }
            SettingsIconButton { symbol: "trash"; help: "Delete" }
            SettingsButton { objectName: "ask"; text: "Clear all"; onClicked: sheet.open() }
            SettingsButton { objectName: "disabled"; text: "Not now"; enabled: false }
        }
    }
    SettingsConfirm {
        id: sheet
        objectName: "confirm"
        title: "Clear the history?"
        message: "Every dictation goes."
        confirm: "Clear"
        note: "This can't be undone."
        onConfirmed: {
            gallery.closedBeforeAction = !sheet.opened
            gallery.confirmed += 1
        }
    }
}
