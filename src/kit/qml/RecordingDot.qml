import QtQuick
import Vimsel.Kit

// Recording: an accent dot on a soft halo; paused: a grey ring.
Item {
    id: dot
    property bool paused: false
    // How much of the accent the halo shows.
    property real halo: 0.32
    implicitWidth: 15
    implicitHeight: 15
    Accessible.name: "Meeting notes are running"
    Rectangle {
        visible: !dot.paused
        anchors.fill: parent
        radius: width / 2
        color: WindowPalette.accent
        opacity: dot.halo
    }
    Rectangle {
        anchors.centerIn: parent
        width: 9
        height: 9
        radius: 4.5
        color: dot.paused ? "transparent" : WindowPalette.accent
        border.width: dot.paused ? 2 : 0
        border.color: WindowPalette.muted
    }
}
