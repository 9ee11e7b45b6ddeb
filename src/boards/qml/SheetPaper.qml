import QtQuick
import Vimsel.Boards

// The paper of a board: white with a dot grid and a thin border, and two
// soft shadows under it where a compositor blends them.
Item {
    id: paper
    property real s: 1
    property bool shadows: true
    readonly property real radius: 18

    SoftShadow {
        visible: paper.shadows
        x: -32; y: -32
        width: paper.width + 64; height: paper.height + 72
        shape: Qt.rect(32, 32, paper.width, paper.height)
        cornerRadius: paper.radius
        blur: 22; offset: 20
        color: Qt.rgba(22 / 255, 22 / 255, 29 / 255, 0.2)
    }
    SoftShadow {
        visible: paper.shadows
        x: -8; y: -8
        width: paper.width + 16; height: paper.height + 18
        shape: Qt.rect(8, 8, paper.width, paper.height)
        cornerRadius: paper.radius
        blur: 1.5; offset: 1
        color: Qt.rgba(0, 0, 0, 0.07)
    }
    Rectangle {
        anchors.fill: parent
        radius: paper.radius
        color: "white"
    }
    DotPaper {
        anchors.fill: parent
        radius: paper.radius
        spacing: 24 * paper.s
        dot: 1.1 * paper.s
        color: "#D9D9D2"
    }
    Rectangle {
        anchors.fill: parent
        radius: paper.radius
        color: "transparent"
        border.color: "#E7E7E1"
        border.width: 1
    }
}
