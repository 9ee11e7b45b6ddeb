import QtQuick
import Vimsel.Kit

// An interrupted job's tick: a filled orange box with a check, or an empty
// grey one.
Rectangle {
    id: box
    property bool on: true
    implicitWidth: 14
    implicitHeight: 14
    radius: 3
    color: on ? NotchKit.accent : "transparent"
    border.color: on ? NotchKit.accent : NotchKit.mutedText
    border.width: 1.5
    Accessible.ignored: true
    Text {
        anchors.centerIn: parent
        visible: box.on
        text: "\u2713"
        color: NotchKit.ink
        font.pixelSize: 11
        font.weight: Font.Bold
    }
}
