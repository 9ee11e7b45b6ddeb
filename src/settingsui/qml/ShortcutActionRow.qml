import QtQuick
import QtQuick.Layouts
import Vimsel.Kit
import Vimsel.SettingsUi

// One action of the Shortcuts page: its name and warnings, then its chips
// with "Change" and remove, or the recording chip with "Cancel".
SettingsRow {
    id: actionRow
    property var row: ({})
    property ShortcutsPageModel pageModel
    readonly property bool bound: (row.chips || []).length > 0
    objectName: "action." + row.action
    tight: true

    leading: ColumnLayout {
        spacing: 2
        SettingsRowText { label: actionRow.row.label; detail: actionRow.row.detail }
        Repeater {
            model: actionRow.row.warnings
            SettingsWarning { required property string modelData; Layout.fillWidth: true; text: modelData }
        }
    }

    Text {
        visible: !actionRow.row.recording && !actionRow.bound
        text: actionRow.row.emptyText
        textFormat: Text.PlainText
        color: WindowPalette.muted
        font.pixelSize: 12
    }
    Repeater {
        model: actionRow.row.recording ? [] : actionRow.row.chips
        RowLayout {
            required property string modelData
            required property int index
            spacing: 6
            Text {
                visible: index > 0
                text: "or"
                color: WindowPalette.muted
                font.pixelSize: 12
            }
            Rectangle {
                implicitWidth: chipText.implicitWidth + 18
                implicitHeight: 26
                radius: 7
                color: WindowPalette.sunken
                border.width: 1
                border.color: WindowPalette.lineStrong
                Text {
                    id: chipText
                    anchors.centerIn: parent
                    text: modelData
                    textFormat: Text.PlainText
                    color: WindowPalette.text
                    font.pixelSize: 12
                    font.weight: Font.DemiBold
                }
            }
        }
    }
    SettingsButton {
        objectName: "record"
        visible: !actionRow.row.recording
        small: true
        text: actionRow.bound ? "Change" : "Record"
        onClicked: actionRow.pageModel.record(actionRow.row.action)
    }
    SettingsIconButton {
        objectName: "remove"
        visible: !actionRow.row.recording && actionRow.bound
        symbol: "xmark"
        help: actionRow.row.removeHelp
        onClicked: actionRow.pageModel.remove(actionRow.row.action)
    }
    Rectangle {
        objectName: "recordingChip"
        visible: actionRow.row.recording
        implicitWidth: recordingText.implicitWidth + 18
        implicitHeight: 26
        radius: 7
        color: WindowPalette.selected
        border.width: 2
        border.color: WindowPalette.brand
        Accessible.name: recordingText.text
        Text {
            id: recordingText
            anchors.centerIn: parent
            text: "Press keys or a mouse button…"
            color: WindowPalette.accentText
            font.pixelSize: 12
            font.weight: Font.DemiBold
        }
    }
    SettingsButton {
        objectName: "cancel"
        visible: actionRow.row.recording
        small: true
        text: "Cancel"
        onClicked: actionRow.pageModel.cancel()
    }
}
