import QtQuick
import Vimsel.Onboarding

// A typed input on a card, outlined in warning text while invalid.
Rectangle {
    id: field
    property alias text: input.text
    property alias input: input
    property bool invalid: false
    property real fieldHeight: 36
    implicitWidth: 240
    implicitHeight: fieldHeight
    radius: 8
    color: WelcomeLook.card
    border.width: 1
    border.color: invalid ? WelcomeLook.warningText : WelcomeLook.strongLine

    TextInput {
        id: input
        anchors.fill: parent
        anchors.leftMargin: 10
        anchors.rightMargin: 10
        verticalAlignment: TextInput.AlignVCenter
        color: WelcomeLook.ink
        font.pixelSize: 13
        clip: true
        selectByMouse: true
    }
}
