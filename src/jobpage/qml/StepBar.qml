import QtQuick
import Vimsel.JobPage

// The job's steps as a thin bar: done steps accent, the one under way
// faint; a placeholder strip before there are steps.
Rectangle {
    id: root
    required property var segments

    implicitHeight: 4
    color: PageKit.card
    Accessible.ignored: true

    Rectangle {
        visible: root.segments.length === 0
        anchors.fill: parent
        color: PageKit.line
        Rectangle {
            width: parent.width * 0.18
            height: parent.height
            color: PageKit.accent
            opacity: 0.5
        }
    }
    Row {
        anchors.fill: parent
        spacing: 3
        Repeater {
            model: root.segments
            Rectangle {
                required property var modelData
                width: (root.width - 3 * (root.segments.length - 1)) / root.segments.length
                height: root.height
                color: modelData.color
                opacity: modelData.opacity
                Behavior on color { ColorAnimation { duration: 300; easing.type: Easing.OutQuad } }
                Behavior on opacity { NumberAnimation { duration: 300; easing.type: Easing.OutQuad } }
            }
        }
    }
}
