import QtQuick
import QtQuick.Layouts
import Vimsel.Kit

// One kept result: app, badge, time and engine, the heard-text toggle,
// Copy and Delete; the instruction, the text and, when open, what was heard.
Item {
    id: row
    property var entry
    property string query
    signal toggleRaw()
    signal toggleWhole()
    signal copy()
    signal remove()
    Layout.fillWidth: true
    implicitHeight: lines.implicitHeight + 20

    // A piece of a long text, its query marked.
    Component {
        id: highlighted
        HistoryText {
            required property string modelData
            width: ListView.view ? ListView.view.width : 0
            text: modelData
            query: row.query
            color: WindowPalette.text
            font.pixelSize: 13
        }
    }

    SettingsHairline {}
    ColumnLayout {
        id: lines
        x: 14
        y: 10
        width: parent.width - 14 - 8
        spacing: 6
        RowLayout {
            Layout.fillWidth: true
            spacing: 6
            SettingsAppIcon {
                size: 16
                appId: row.entry.bundleID
            }
            Text {
                text: row.entry.appName
                textFormat: Text.PlainText
                color: WindowPalette.text
                font.pixelSize: 12
                font.weight: Font.DemiBold
            }
            SettingsBadge {
                visible: row.entry.command
                text: "Command"
                tone: "peach"
                small: true
            }
            Text {
                objectName: "meta"
                text: row.entry.meta
                textFormat: Text.PlainText
                maximumLineCount: 1
                color: WindowPalette.muted
                font.pixelSize: 12
            }
            Item { Layout.fillWidth: true; Layout.minimumWidth: 6 }
            SettingsLinkButton {
                objectName: "showHeard"
                visible: row.entry.raw.length > 0 && !row.entry.rawOpen
                text: "Show what was heard"
                onClicked: row.toggleRaw()
            }
            Rectangle {
                objectName: "hideHeard"
                visible: row.entry.rawOpen
                implicitWidth: hideLabel.implicitWidth + 16
                implicitHeight: 24
                Accessible.role: Accessible.Button
                Accessible.name: hideLabel.text
                Accessible.onPressAction: row.toggleRaw()
                radius: 6
                color: WindowPalette.sunken
                Text {
                    id: hideLabel
                    anchors.centerIn: parent
                    text: "Hide what was heard"
                    textFormat: Text.PlainText
                    color: WindowPalette.text
                    font.pixelSize: 12
                    font.weight: Font.DemiBold
                }
                MouseArea {
                    anchors.fill: parent
                    onClicked: row.toggleRaw()
                }
            }
            SettingsIconButton {
                objectName: "copy"
                symbol: "square.on.square"
                help: "Copy"
                onClicked: row.copy()
            }
            SettingsIconButton {
                objectName: "delete"
                symbol: "trash"
                help: "Delete"
                onClicked: row.remove()
            }
        }
        Text {
            visible: row.entry.said.length > 0
            Layout.fillWidth: true
            text: row.entry.said
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            color: WindowPalette.text2
            font.pixelSize: 13
        }
        HistoryText {
            objectName: "text"
            visible: row.entry.textPieces.length === 0
            Layout.fillWidth: true
            text: row.entry.text
            query: row.query
            color: WindowPalette.text
            font.pixelSize: 13
        }
        SettingsLongText {
            objectName: "textPieces"
            visible: row.entry.textPieces.length > 0
            Layout.fillWidth: true
            viewHeight: 240
            pieces: row.entry.textPieces
            piece: highlighted
        }
        SettingsLinkButton {
            objectName: "whole"
            visible: row.entry.long
            text: row.entry.whole ? "Show less" : "Show all"
            onClicked: row.toggleWhole()
        }
        Rectangle {
            objectName: "heard"
            visible: row.entry.rawOpen
            Layout.fillWidth: true
            implicitHeight: heard.implicitHeight + 16
            radius: 8
            color: WindowPalette.sunken
            ColumnLayout {
                id: heard
                x: 10
                y: 8
                width: parent.width - 20
                spacing: 2
                Text {
                    text: "Heard"
                    textFormat: Text.PlainText
                    color: WindowPalette.muted
                    font.pixelSize: 11
                    font.weight: Font.DemiBold
                }
                HistoryText {
                    visible: row.entry.rawPieces.length === 0
                    Layout.fillWidth: true
                    text: row.entry.raw
                    query: row.query
                    color: WindowPalette.text2
                    font.pixelSize: 13
                }
                SettingsLongText {
                    objectName: "rawPieces"
                    visible: row.entry.rawPieces.length > 0
                    Layout.fillWidth: true
                    viewHeight: 240
                    pieces: row.entry.rawPieces
                    piece: highlighted
                }
            }
        }
    }
}
