import QtQuick
import Vimsel.Kit

// The keyboard focus ring: 2 points of accent text, 3 points outside the
// control's frame.
Rectangle {
    property real frameRadius: height / 2
    anchors.fill: parent
    anchors.margins: -3
    radius: frameRadius + 3
    color: "transparent"
    border.width: 2
    border.color: WindowPalette.accentText
}
