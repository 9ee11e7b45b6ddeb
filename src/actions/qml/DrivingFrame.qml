import QtQuick

// The pulsing orange frame round a screen while an agent drives.
Item {
    id: frame
    required property QtObject watch
    required property int frameWidth
    required property int frameHeight
    required property bool pulse
    implicitWidth: frameWidth
    implicitHeight: frameHeight

    readonly property real inset: watch.warning ? 5 : 4
    readonly property real lineWidth: watch.warning ? 6 : 4
    readonly property real edgeWidth: watch.warning ? 9 : 7

    Item {
        id: border
        anchors.fill: parent
        Rectangle {
            objectName: "edge"
            anchors.fill: parent
            anchors.margins: frame.inset - frame.edgeWidth / 2
            radius: 12 + frame.edgeWidth / 2
            color: "transparent"
            border.color: "white"
            border.width: frame.edgeWidth
            Behavior on border.width { NumberAnimation { duration: 200 } }
        }
        Rectangle {
            objectName: "line"
            anchors.fill: parent
            anchors.margins: frame.inset - frame.lineWidth / 2
            radius: 12 + frame.lineWidth / 2
            color: "transparent"
            border.color: Qt.rgba(255 / 255, 106 / 255, 43 / 255, 1)
            border.width: frame.lineWidth
            Behavior on border.width { NumberAnimation { duration: 200 } }
        }
        SequentialAnimation on opacity {
            running: frame.pulse
            loops: Animation.Infinite
            NumberAnimation { from: 0.6; to: 1; duration: 1200; easing.type: Easing.InOutQuad }
            NumberAnimation { from: 1; to: 0.6; duration: 1200; easing.type: Easing.InOutQuad }
        }
    }
}
