import QtQuick
import QtQuick.Layouts
import Vimsel.Kit
import Vimsel.MeetingsUi

// The top of the list: Take notes and its hint, or the meeting being
// recorded with its time and controls; the recorder's last error below.
Rectangle {
    id: card
    required property MeetingRecorderModel recorder
    objectName: "recordingCard"
    Layout.fillWidth: true
    implicitHeight: content.implicitHeight + 24
    radius: 12
    color: WindowPalette.card
    border.width: 1
    border.color: WindowPalette.line

    ColumnLayout {
        id: content
        anchors.fill: parent
        anchors.margins: 12
        spacing: card.recorder.recording ? 10 : 8

        TakeNotesButton {
            visible: !card.recorder.recording
            recorder: card.recorder
        }
        Text {
            objectName: "hint"
            visible: !card.recorder.recording
            Layout.fillWidth: true
            text: card.recorder.hint
            font.pixelSize: 12
            color: WindowPalette.muted
            wrapMode: Text.Wrap
        }

        ColumnLayout {
            objectName: "live"
            visible: card.recorder.recording
            Layout.fillWidth: true
            spacing: 10
            Accessible.role: Accessible.Grouping
            Accessible.name: card.recorder.accessibleText
            RowLayout {
                Layout.fillWidth: true
                spacing: 8
                RecordingDot { paused: card.recorder.paused; halo: 0.3; Accessible.name: "" }
                Text {
                    text: card.recorder.status
                    font.pixelSize: 12
                    font.weight: Font.DemiBold
                    color: WindowPalette.text2
                }
                Item { Layout.fillWidth: true; Layout.minimumWidth: 4 }
                Text {
                    objectName: "elapsed"
                    text: card.recorder.elapsedText
                    font.family: SettingsKit.brandFamily
                    font.weight: Font.Black
                    font.pixelSize: 22
                    color: card.recorder.paused ? WindowPalette.muted : WindowPalette.text
                }
            }
            Text {
                objectName: "detail"
                Layout.fillWidth: true
                text: card.recorder.detail
                textFormat: Text.PlainText
                font.pixelSize: 12
                color: WindowPalette.muted
                wrapMode: Text.Wrap
            }
            // A row when both buttons fit, else a column with "Stop and save" on top.
            GridLayout {
                id: controls
                objectName: "controls"
                readonly property bool row: pause.implicitWidth + stop.implicitWidth + 8 <= content.width
                flow: row ? GridLayout.LeftToRight : GridLayout.TopToBottom
                columnSpacing: 8
                rowSpacing: 8
                SettingsButton {
                    id: pause
                    objectName: "pauseButton"
                    Layout.row: controls.row ? 0 : 1
                    Layout.column: 0
                    text: card.recorder.pauseTitle
                    onClicked: card.recorder.togglePause()
                }
                BrandProminentButton {
                    id: stop
                    objectName: "stopButton"
                    Layout.row: 0
                    Layout.column: controls.row ? 1 : 0
                    text: "Stop and save"
                    onClicked: card.recorder.stop()
                }
            }
        }

        SettingsWarning {
            visible: card.recorder.error.length > 0
            Layout.fillWidth: true
            text: card.recorder.error
        }
    }
}
