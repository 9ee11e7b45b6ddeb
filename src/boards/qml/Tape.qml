import QtQuick

// The strip of tape over a board's top edge, a little askew.
Item {
    id: tape
    property real s: 1
    // Without a compositor nothing shows through it.
    property bool solid: false
    width: 96 * s
    height: 24 * s
    Accessible.ignored: true
    Rectangle {
        anchors.fill: parent
        radius: 2
        rotation: -2.5
        antialiasing: true
        color: "#FFE88A"
        opacity: tape.solid ? 1 : 0.9
    }
}
