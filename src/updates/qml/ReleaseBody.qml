import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Vimsel.Kit
import Vimsel.Updates

// A release page: the header, the notes box, then the choices or the
// progress card, 18 points apart.
ColumnLayout {
    id: body
    required property UpdateWindowModel model
    spacing: 18

    RowLayout {
        spacing: 16
        UpdateAppIcon {
            size: 64
        }
        ColumnLayout {
            spacing: 4
            Layout.fillWidth: true
            Text {
                objectName: "title"
                Layout.fillWidth: true
                text: body.model.title
                textFormat: Text.PlainText
                color: WindowPalette.text
                font.family: body.model.headlineFamily
                font.pixelSize: 24
                font.weight: Font.ExtraBold
                font.letterSpacing: -0.48
                wrapMode: Text.WordWrap
            }
            Text {
                objectName: "subtitle"
                Layout.fillWidth: true
                text: body.model.subtitle
                textFormat: Text.PlainText
                color: WindowPalette.muted
                font.pixelSize: 12
                wrapMode: Text.WordWrap
            }
        }
    }

    ScrollView {
        id: notesScroll
        objectName: "notesScroll"
        Layout.fillWidth: true
        Layout.preferredHeight: body.model.notesScroll ? Math.min(notes.implicitHeight, 340) : notes.implicitHeight
        contentWidth: availableWidth
        ScrollBar.vertical.policy: body.model.notesScroll ? ScrollBar.AlwaysOn : ScrollBar.AlwaysOff
        ScrollBar.horizontal.policy: ScrollBar.AlwaysOff
        enabled: body.model.notesScroll
        NotesBox {
            id: notes
            width: notesScroll.availableWidth
            model: body.model
        }
    }

    SettingsCard {
        objectName: "toggleBox"
        visible: body.model.showsToggle
        padding: 14
        RowLayout {
            Layout.fillWidth: true
            spacing: 12
            SettingsRowText {
                Layout.fillWidth: true
                label: "Download and install updates automatically"
                detail: "They install when Vimsel next quits."
            }
            SettingsSwitch {
                objectName: "switch"
                on: body.model.toggleOn
                label: "Download and install updates automatically"
                onToggled: value => body.model.setToggle(value)
            }
        }
    }

    ProgressBlock {
        visible: body.model.showsProgress
        Layout.fillWidth: true
        model: body.model
    }

    ButtonRow {
        visible: body.model.buttons.length > 0
        Layout.fillWidth: true
        model: body.model
    }
}
