import QtQuick
import Vimsel.Kit
import Vimsel.Notch

// A chip that lights up under the pointer.
NotchChip {
    id: chip
    property string help
    property bool asking: false
    signal pressed()
    hover: mouse.containsMouse || asking
    Accessible.role: Accessible.Button
    Accessible.name: text
    Accessible.description: help
    Accessible.onPressAction: chip.pressed()

    Rectangle {
        anchors.fill: parent
        visible: chip.asking
        color: "transparent"
        radius: height / 2
        border.color: NotchKit.mutedText
        border.width: 1
    }
    MouseArea {
        id: mouse
        anchors.fill: parent
        hoverEnabled: true
        cursorShape: Qt.PointingHandCursor
        onClicked: chip.pressed()
    }
}
