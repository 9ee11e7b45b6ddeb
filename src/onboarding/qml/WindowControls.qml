import QtQuick
import Vimsel.Onboarding

// The window buttons of this desktop's title bars, for pictures of a
// window: minimise, maximise and close at the right end, drawn as lines.
Row {
    id: controls
    property color ink: "#3F3F49"
    spacing: 14
    Accessible.ignored: true

    Item {
        objectName: "minimise"
        width: 10
        height: 10
        Rectangle { y: 8; width: 10; height: 1.5; color: controls.ink }
    }
    Rectangle {
        objectName: "maximise"
        width: 10
        height: 10
        color: "transparent"
        border.width: 1.5
        border.color: controls.ink
    }
    Item {
        objectName: "close"
        width: 10
        height: 10
        Repeater {
            model: [45, -45]
            Rectangle {
                required property real modelData
                anchors.centerIn: parent
                width: 13
                height: 1.5
                rotation: modelData
                antialiasing: true
                color: controls.ink
            }
        }
    }
}
