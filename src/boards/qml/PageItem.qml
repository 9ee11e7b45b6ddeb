import QtQuick
import Vimsel.Kit
import Vimsel.Boards

// A page: ruled paper whose text writes itself as the voice speaks, the
// caption under it while it does.
Item {
    id: root
    property PageItemLook look: null
    property real time: 0
    readonly property real s: look ? look.scale : 1

    LookView {
        objectName: "pageRules"
        look: root.look
    }
    LookView {
        x: root.look ? root.look.textAt.x : 0
        y: root.look ? root.look.textAt.y : 0
        look: root.look ? root.look.text : null
    }
    Row {
        objectName: "pageCaption"
        y: root.height - height + 19 * root.s
        spacing: 7 * root.s
        opacity: root.look ? root.look.captionOpacity(root.time) : 0
        visible: opacity > 0
        Accessible.ignored: !(root.look && root.look.voiced)
        Mark {
            anchors.verticalCenter: parent.verticalCenter
            width: 14 * root.s
            height: 14 * root.s
            state: Mark.Speaking
            color: "#16161D"
            crop: Qt.rect(18, 22, 62, 56)
        }
        Text {
            anchors.verticalCenter: parent.verticalCenter
            text: "Writing as Vimsel speaks"
            font.family: "Inter"
            font.pixelSize: 12 * root.s
            color: "#5B5B66"
        }
    }
}
