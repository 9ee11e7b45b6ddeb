import QtQuick
import Vimsel.Onboarding

// The orb as a still dot: a white ring under an accent ring.
Item {
    implicitWidth: 26
    implicitHeight: 26
    Rectangle {
        anchors.fill: parent
        radius: 13
        color: "transparent"
        border.width: 2
        border.color: "white"
    }
    Rectangle {
        anchors.centerIn: parent
        width: 22
        height: 22
        radius: 11
        color: "transparent"
        border.width: 4
        border.color: WelcomeLook.accent
    }
}
