import QtQuick
import Vimsel.Kit
import Vimsel.Onboarding

// The product mark in ink, its ring in the accent colour when `accent` is
// set, centred in a size × size square.
Item {
    id: mark
    property real size: 76
    property int state: Mark.Idle
    property bool accent: false
    property color ink: WelcomeLook.ink
    implicitWidth: size
    implicitHeight: size
    Mark {
        anchors.centerIn: parent
        width: mark.size * 62 / 76
        height: mark.size * 56 / 76
        state: mark.state
        color: mark.ink
        accentRing: mark.accent ? WelcomeLook.accent : undefined
    }
}
