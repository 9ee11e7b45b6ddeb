import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import QtQuick.Window
import Vimsel.App
import Vimsel.Kit

// The home window: the status line and the menu's commands, for desktops
// without a tray and for a taskbar presence.
Window {
    id: window
    required property HomeModel model
    title: "Vimsel"
    // Its opening size is the panel's (HomeWindowPanel::openingSize).
    minimumWidth: 360
    minimumHeight: 360
    color: BrandColors.paper
    onVisibleChanged: if (visible) model.refresh()

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: 20
        spacing: 12

        RowLayout {
            spacing: 12
            Mark {
                Layout.preferredWidth: 40
                Layout.preferredHeight: 40
                state: Mark.Idle
                color: BrandColors.ink
                accentRing: BrandColors.accent
                // Its caret blinks for as long as the window is open: in a
                // layer of its own, a blink redraws the mark only.
                backdrop: window.color
            }
            ColumnLayout {
                spacing: 2
                Text {
                    text: "Vimsel"
                    textFormat: Text.PlainText
                    font.pixelSize: 18
                    font.weight: Font.DemiBold
                }
                Text {
                    objectName: "status"
                    text: window.model.status
                    textFormat: Text.PlainText
                    color: Qt.rgba(0, 0, 0, 0.55)
                    font.pixelSize: 12
                }
            }
        }

        Text {
            objectName: "note"
            visible: window.model.note.length > 0
            Layout.fillWidth: true
            text: window.model.note
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            color: Qt.rgba(0.6, 0.25, 0.05, 1)
            font.pixelSize: 12
        }

        Text {
            objectName: "message"
            visible: window.model.message.length > 0
            Layout.fillWidth: true
            text: window.model.message
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font.pixelSize: 13
        }

        ListView {
            objectName: "rows"
            Layout.fillWidth: true
            Layout.fillHeight: true
            clip: true
            spacing: 2
            model: window.model.rows
            section.property: "section"
            section.delegate: Text {
                required property string section
                text: section
                textFormat: Text.PlainText
                font.pixelSize: 11
                font.weight: Font.DemiBold
                color: Qt.rgba(0, 0, 0, 0.5)
                topPadding: 10
            }
            delegate: ItemDelegate {
                id: row
                required property var modelData
                required property int index
                objectName: "row"
                width: ListView.view.width
                enabled: modelData.enabled
                text: modelData.title
                Accessible.name: modelData.spoken
                Accessible.checkable: modelData.checked
                Accessible.checked: modelData.checked
                contentItem: RowLayout {
                    Text {
                        Layout.fillWidth: true
                        text: row.modelData.label
                        textFormat: Text.PlainText
                        elide: Text.ElideRight
                        opacity: row.modelData.enabled ? 1 : 0.45
                    }
                    Text {
                        text: row.modelData.detail
                        textFormat: Text.PlainText
                        color: Qt.rgba(0, 0, 0, 0.5)
                    }
                }
                onClicked: window.model.pick(index)
            }
        }
    }
}
