import QtQuick
import Vimsel.Helpers

// A helper's picture: its glyph on its pastel disc of `size`, inside a
// progress ring while `working` (the frame then grows by 3/8).
Item {
    id: avatar
    property string symbol
    property real size: 32
    property bool working: false
    property int done: 0
    property int total: 0
    property bool onDark: false
    readonly property var look: HelperLooks.look(symbol)
    readonly property var geometry: HelperLooks.avatar(size, working)

    implicitWidth: geometry.outer
    implicitHeight: geometry.outer
    Accessible.ignored: true

    HelperRing {
        objectName: "ring"
        visible: avatar.working
        anchors.fill: parent
        diameter: avatar.geometry.ringDiameter
        lineWidth: avatar.geometry.ringWidth
        done: avatar.done
        total: avatar.total
        onDark: avatar.onDark
    }
    Rectangle {
        objectName: "disc"
        anchors.centerIn: parent
        width: avatar.size
        height: avatar.size
        radius: avatar.size / 2
        color: avatar.look.fill
    }
    HelperGlyphView {
        anchors.centerIn: parent
        width: avatar.size / 2
        height: avatar.size / 2
        glyph: avatar.look.glyph
        color: avatar.look.ink
    }
}
