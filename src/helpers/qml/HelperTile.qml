import QtQuick
import QtQuick.Layouts
import Vimsel.Kit
import Vimsel.Helpers

// One helper's tile: avatar and name, role, what it works on or its
// status line, and the footer with its pin switch and Edit.
Rectangle {
    id: tile
    property var helper: ({})
    signal pin(bool on)
    signal edit()
    objectName: "tile-" + (helper.id || "")
    implicitHeight: column.implicitHeight + 24
    radius: 14
    color: WindowPalette.card
    border.color: WindowPalette.line
    border.width: 1

    ColumnLayout {
        id: column
        x: 12
        y: 12
        width: parent.width - 24
        height: parent.height - 24
        spacing: 8

        RowLayout {
            spacing: 10
            Layout.fillWidth: true
            HelperAvatar {
                symbol: tile.helper.symbol || ""
                size: 34
            }
            Text {
                Layout.fillWidth: true
                text: tile.helper.name || ""
                textFormat: Text.PlainText
                elide: Text.ElideRight
                color: WindowPalette.text
                font.family: SettingsKit.brandFamily
                font.pixelSize: 15
                font.weight: Font.Bold
            }
        }
        Text {
            objectName: "role"
            visible: (tile.helper.role || "").length > 0
            Layout.fillWidth: true
            text: tile.helper.role || ""
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            maximumLineCount: 3
            elide: Text.ElideRight
            color: WindowPalette.text2
            font.pixelSize: 12
        }
        RowLayout {
            objectName: "working"
            visible: (tile.helper.working || "").length > 0
            Layout.fillWidth: true
            spacing: 6
            Mark {
                Layout.preferredWidth: 15
                Layout.preferredHeight: 13
                Layout.alignment: Qt.AlignTop
                state: Mark.Working
                done: tile.helper.done || 0
                steps: tile.helper.total || 1
                color: WindowPalette.accentText
                crop: Qt.rect(18, 22, 62, 56)
            }
            Text {
                Layout.fillWidth: true
                text: tile.helper.working || ""
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                maximumLineCount: 2
                elide: Text.ElideRight
                color: WindowPalette.accentText
                font.pixelSize: 11
                font.weight: Font.DemiBold
            }
        }
        Text {
            objectName: "status"
            visible: (tile.helper.working || "").length === 0
            Layout.fillWidth: true
            text: tile.helper.status || ""
            textFormat: Text.PlainText
            elide: Text.ElideRight
            color: WindowPalette.muted
            font.pixelSize: 11
        }
        Item {
            Layout.fillHeight: true
        }
        Item {
            Layout.fillWidth: true
            implicitHeight: footer.implicitHeight + 8
            SettingsHairline {}
            RowLayout {
                id: footer
                y: 8
                width: parent.width
                spacing: 6
                SettingsSwitch {
                    objectName: "pin"
                    on: tile.helper.pinned === true
                    label: tile.helper.pinLabel || ""
                    onToggled: value => tile.pin(value)
                }
                // Gives way (cut short) before Edit leaves the tile.
                Text {
                    Layout.fillWidth: true
                    Layout.minimumWidth: 4
                    text: "On the edge"
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    color: WindowPalette.muted
                    font.pixelSize: 11
                }
                SettingsLinkButton {
                    objectName: "edit"
                    text: "Edit"
                    Accessible.description: tile.helper.editLabel || ""
                    onClicked: tile.edit()
                }
            }
        }
    }
}
