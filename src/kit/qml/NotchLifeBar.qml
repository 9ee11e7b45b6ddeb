import QtQuick
import Vimsel.Kit

// A 2 pt line whose tinted part is `fraction` of the width.
Item {
    id: bar
    property real fraction: 1
    property color tint: NotchKit.accent
    implicitHeight: 2
    Accessible.ignored: true

    Rectangle {
        anchors.fill: parent
        radius: 1
        color: NotchKit.edge
    }
    Rectangle {
        objectName: "remaining"
        height: parent.height
        radius: 1
        width: Math.max(0, Math.min(1, bar.fraction)) * bar.width
        color: bar.tint
        Behavior on width { NumberAnimation { duration: 250; easing.type: Easing.Linear } }
    }
}
