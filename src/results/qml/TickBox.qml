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
    StrokeSymbol {
        anchors.centerIn: parent
        visible: box.on
        width: 9
        height: 9
        name: "checkmark"
        pointSize: 9
        color: NotchKit.ink
    }
}
