import QtQuick
import Vimsel.Kit
import Vimsel.Onboarding

// The app icon: the mark in on-accent ink on an accent-filled rounded square.
Rectangle {
    id: icon
    property real size: 64
    property int state: Mark.Idle
    implicitWidth: size
    implicitHeight: size
    radius: size * 0.225
    color: WelcomeLook.accent
    Accessible.role: Accessible.Graphic
    Accessible.name: "Vimsel"
    WelcomeMark {
        anchors.centerIn: parent
        size: icon.size * 0.486
        state: icon.state
        ink: WelcomeLook.onAccent
    }
}
