import QtQuick
import Vimsel.Kit
import Vimsel.Notch

// A drop panel over a notch: clear until files hover, then an orange pill.
// Without a compositor a clear panel cannot be found by the drag, so while
// armed it is drawn as the black notch it covers.
Item {
    id: view
    required property DropTarget target
    implicitWidth: 185
    implicitHeight: 24

    Rectangle {
        objectName: "notch"
        visible: view.target && view.target.armed && !Compositing.active
        anchors.fill: parent
        radius: Math.min(height / 2, 12)
        color: "black"
        Rectangle {
            width: parent.width
            height: parent.radius
            color: "black"
        }
    }
    Rectangle {
        objectName: "pill"
        visible: view.target && view.target.hovering
        anchors.fill: parent
        anchors.margins: 2
        radius: height / 2
        color: Qt.rgba(1, 106 / 255, 43 / 255, 0.55)
        border.color: NotchKit.sky
        border.width: 2
    }
    DropArea {
        anchors.fill: parent
        keys: ["text/uri-list"]
        onEntered: function(drag) {
            drag.accepted = drag.hasUrls
            if (drag.hasUrls) {
                drag.action = Qt.CopyAction
                view.target.enter()
            }
        }
        onExited: view.target.leave()
        onDropped: function(drop) {
            drop.accepted = view.target.drop(drop.urls)
            if (drop.accepted)
                drop.action = Qt.CopyAction
        }
    }
}
