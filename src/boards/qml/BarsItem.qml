import QtQuick
import Vimsel.Boards

// Bars: a label, a bar growing to its share of the largest value, and the
// value after it, row after row.
Item {
    id: root
    property BarsItemLook look: null
    property real time: 0
    readonly property real s: look ? look.scale : 1
    Accessible.role: Accessible.StaticText
    Accessible.name: look ? look.accessibleName : ""

    Repeater {
        model: root.look ? root.look.rows : []
        delegate: Item {
            id: row
            required property var modelData
            required property int index
            readonly property real grown: root.look.grown(index, root.time)
            objectName: "barsRow" + index
            y: modelData.y
            width: root.width
            height: modelData.height
            Text {
                width: root.look.labelColumn
                anchors.verticalCenter: parent.verticalCenter
                text: row.modelData.label
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                maximumLineCount: 2
                elide: Text.ElideRight
                font: row.modelData.labelFont
                color: row.modelData.labelInk
            }
            Rectangle {
                x: root.look.barsX
                width: 1
                height: parent.height
                color: "#D9D9D2"
            }
            Item {
                id: bar
                objectName: "bar" + row.index
                x: root.look.barsX
                anchors.verticalCenter: parent.verticalCenter
                width: root.look.barWidth(row.index, root.time)
                height: 22 * root.s
                // Square on the left, rounded on the right.
                Rectangle {
                    anchors.fill: parent
                    radius: Math.min(4 * root.s, width / 2)
                    color: row.modelData.barColor
                }
                Rectangle {
                    width: Math.min(parent.width, 4 * root.s)
                    height: parent.height
                    color: row.modelData.barColor
                }
            }
            Text {
                x: bar.x + bar.width + 8 * root.s
                anchors.verticalCenter: parent.verticalCenter
                text: row.modelData.valueText
                textFormat: Text.PlainText
                font: row.modelData.valueFont
                color: "#16161D"
                opacity: Math.max(0, Math.min(1, row.grown))
            }
        }
    }
}
