import QtQuick
import QtQuick.Layouts
import Vimsel.Kit

// The first line of an item card: its name, its switch and its delete
// button. It deletes nothing itself: `deleted` is the page's to act on.
RowLayout {
    id: header
    property string name
    property bool on: false
    signal renamed(string name)
    signal toggled(bool value)
    signal deleted()
    Layout.fillWidth: true
    spacing: 12

    LongTextValue {
        id: shownName
        text: header.name
    }
    SettingsInlineField {
        objectName: "name"
        Layout.fillWidth: true
        placeholder: "Name"
        text: header.name
        font.family: SettingsKit.brandFamily
        font.pixelSize: 16
        font.weight: Font.Bold
        onEdited: text => { if (text !== header.name) header.renamed(text) }
    }
    RowLayout {
        spacing: 6
        Text {
            objectName: "onCaption"
            text: header.on ? "On" : "Off"
            textFormat: Text.PlainText
            color: WindowPalette.muted
            font.pixelSize: 11
        }
        SettingsSwitch {
            objectName: "switch"
            on: header.on
            label: shownName.shown + " is on"
            onToggled: value => header.toggled(value)
        }
        SettingsIconButton {
            objectName: "delete"
            symbol: "trash"
            help: SettingsKit.deleteHelp(shownName.shown)
            onClicked: header.deleted()
        }
    }
}
