import QtQuick
import Vimsel.Island

// A round icon button: close, stop, pause or play on a filled circle.
Item {
    id: button
    property string glyph: "close"
    property real size: 24
    property color fill: IslandPalette.keyFace
    property color ink: IslandPalette.white
    property string help
    signal clicked()
    readonly property real g: size >= 28 ? 14 : 12
    implicitWidth: size
    implicitHeight: size
    Accessible.role: Accessible.Button
    Accessible.name: help
    Accessible.onPressAction: button.clicked()
    Rectangle { anchors.fill: parent; radius: width / 2; color: button.fill }
    IslandSymbol {
        visible: button.glyph === "close"
        anchors.centerIn: parent
        width: button.g; height: button.g
        name: "xmark"; color: button.ink; weight: 1.6 * 14 / button.g
    }
    Rectangle {
        visible: button.glyph === "stop"
        anchors.centerIn: parent
        width: 4.8; height: 4.8; radius: 1; color: button.ink
    }
    Row {
        visible: button.glyph === "pause"
        anchors.centerIn: parent
        spacing: button.g * 0.2
        Rectangle { width: 2; height: button.g * 0.55; radius: 1; color: button.ink }
        Rectangle { width: 2; height: button.g * 0.55; radius: 1; color: button.ink }
    }
    Canvas {
        visible: button.glyph === "play"
        anchors.centerIn: parent
        width: 12; height: 12
        onPaint: {
            const c = getContext("2d")
            c.reset()
            c.fillStyle = button.ink
            c.beginPath(); c.moveTo(4.2, 3); c.lineTo(9, 6); c.lineTo(4.2, 9); c.closePath(); c.fill()
        }
    }
    MouseArea { anchors.fill: parent; onClicked: button.clicked() }
}
