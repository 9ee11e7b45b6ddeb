import QtQuick
import Vimsel.MeetingsUi

// The level meter: one capsule per recent level.
Row {
    property var bars: []
    height: 14
    spacing: 2
    Accessible.ignored: true
    Repeater {
        model: parent.bars
        Rectangle {
            required property var modelData
            objectName: "levelBar"
            anchors.verticalCenter: parent.verticalCenter
            width: 2.5
            height: modelData
            radius: 1.25
            color: MeetingPalette.accent
        }
    }
}
