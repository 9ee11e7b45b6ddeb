import QtQuick
import Vimsel.Boards

// A list: numbered rows, or checked ones, written in one after another.
Item {
    id: root
    property ListItemLook look: null
    readonly property real s: look ? look.scale : 1

    Repeater {
        model: root.look ? root.look.rows : []
        delegate: Item {
            id: row
            required property var modelData
            objectName: "listRow"
            y: modelData.y
            width: root.width
            Rectangle {
                visible: !root.look.checks
                width: 24 * root.s
                height: 24 * root.s
                radius: width / 2
                color: "#FFE8DC"
                Text {
                    anchors.centerIn: parent
                    text: row.modelData.number
                    font.family: "Inter"
                    font.pixelSize: 13 * root.s
                    font.weight: Font.Bold
                    color: "#B83A06"
                }
            }
            BoardSymbol {
                visible: root.look.checks
                x: 5 * root.s
                y: 5 * root.s
                width: 14 * root.s
                height: 14 * root.s
                name: "checkmark"
                weight: 2 * root.s
                color: "#18703F"
            }
            LookView {
                x: root.look.textX
                y: 1 * root.s
                look: row.modelData.text
            }
        }
    }
}
