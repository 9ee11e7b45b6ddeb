import QtQuick
import Vimsel.Onboarding

// The welcome's button: accent-filled when primary, else a card with an outline.
Rectangle {
    id: button
    property string text
    property bool primary: false
    signal clicked()
    implicitWidth: label.implicitWidth + 28
    implicitHeight: 32
    radius: 10
    color: primary ? WelcomeLook.accent : WelcomeLook.card
    border.width: primary ? 0 : 1
    border.color: WelcomeLook.strongLine
    opacity: !enabled ? 0.45 : (area.pressed ? 0.85 : 1)
    Accessible.role: Accessible.Button
    Accessible.name: text
    Accessible.onPressAction: if (button.enabled) button.clicked()
    Behavior on color { ColorAnimation { duration: 300; easing.type: Easing.InOutQuad } }

    Text {
        id: label
        anchors.centerIn: parent
        text: button.text
        textFormat: Text.PlainText
        color: button.primary ? WelcomeLook.onAccent : WelcomeLook.ink
        font.pixelSize: 13
        font.weight: Font.DemiBold
    }
    MouseArea {
        id: area
        anchors.fill: parent
        enabled: button.enabled
        onClicked: button.clicked()
    }
}
