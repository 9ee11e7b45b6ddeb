import QtQuick
import QtQuick.Controls.Basic
import Vimsel.Kit
import Vimsel.Onboarding

// The current voice's name; a click opens the voice list with the speed.
Rectangle {
    id: control
    readonly property VoiceListModel model: voices
    implicitWidth: row.implicitWidth + 18
    implicitHeight: 34
    radius: 8
    color: WelcomeLook.card
    border.width: 1
    border.color: WelcomeLook.strongLine
    Accessible.role: Accessible.Button
    Accessible.name: "Voice: " + voices.currentName + ". Change voice"
    Accessible.onPressAction: popover.opened ? popover.close() : popover.open()

    VoiceListModel {
        id: voices
        forSwitch: true
    }

    Row {
        id: row
        x: 10
        anchors.verticalCenter: parent.verticalCenter
        spacing: 8
        StrokeSymbol {
            anchors.verticalCenter: parent.verticalCenter
            implicitWidth: 11
            implicitHeight: 11
            name: "speaker.wave.2"
            color: WelcomeLook.ink
            pointSize: 11
        }
        Text {
            objectName: "voiceName"
            anchors.verticalCenter: parent.verticalCenter
            text: voices.currentName
            textFormat: Text.PlainText
            font.pixelSize: 12
            font.weight: Font.Medium
            color: WelcomeLook.ink
        }
        StrokeSymbol {
            anchors.verticalCenter: parent.verticalCenter
            implicitWidth: 9
            implicitHeight: 9
            name: "chevron.down"
            color: WelcomeLook.ink
            pointSize: 9
        }
    }
    MouseArea {
        anchors.fill: parent
        onClicked: popover.opened ? popover.close() : popover.open()
    }
    Popup {
        id: popover
        objectName: "voicePopover"
        y: control.height + 6
        padding: 14
        closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutsideParent
        onClosed: voices.stopSample()
        background: Rectangle {
            radius: 12
            color: WelcomeLook.card
            border.width: 1
            border.color: WelcomeLook.hairline
        }
        contentItem: VoicePicker {
            voices: voices
        }
    }
}
