import QtQuick
import QtQuick.Layouts
import Vimsel.Kit
import Vimsel.Updates

// The download or install card: the label with an optional Cancel, the bar
// and the note.
Rectangle {
    id: block
    required property UpdateWindowModel model

    implicitHeight: column.implicitHeight + 32
    radius: 14
    color: WindowPalette.card
    border.color: WindowPalette.line

    ColumnLayout {
        id: column
        x: 18
        y: 16
        width: block.width - 36
        spacing: 10

        RowLayout {
            Layout.fillWidth: true
            spacing: 12
            Text {
                objectName: "progressLabel"
                text: block.model.progressLabel
                textFormat: Text.PlainText
                color: WindowPalette.text
                font.pixelSize: 13
                font.weight: Font.Medium
            }
            Item {
                Layout.fillWidth: true
                Layout.minimumWidth: 8
            }
            SettingsButton {
                objectName: "cancelDownload"
                visible: block.model.progressCancels
                text: "Cancel"
                small: true
                onClicked: block.model.act("cancelDownload")
            }
        }
        Rectangle {
            id: track
            objectName: "progressTrack"
            Layout.fillWidth: true
            implicitHeight: 6
            radius: 3
            color: WindowPalette.line
            Accessible.role: Accessible.ProgressBar
            Accessible.name: "Download"
            Accessible.description: block.model.progressValue
            Rectangle {
                objectName: "progressFill"
                width: track.width * block.model.progressFill
                height: parent.height
                radius: 3
                color: WindowPalette.accent
            }
        }
        Text {
            objectName: "progressNote"
            Layout.fillWidth: true
            text: block.model.progressNote
            textFormat: Text.PlainText
            color: WindowPalette.muted
            font.pixelSize: 12
            wrapMode: Text.WordWrap
        }
    }
}
