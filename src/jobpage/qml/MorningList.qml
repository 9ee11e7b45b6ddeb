import QtQuick
import Vimsel.Kit
import Vimsel.JobPage

// A morning paper's bullets as one card of lines; a line that admits a
// source was not checked is marked.
Rectangle {
    id: root
    required property QtObject items

    implicitHeight: lines.implicitHeight
    radius: 14
    color: PageKit.card
    clip: true

    Column {
        id: lines
        width: root.width
        Repeater {
            model: root.items
            Item {
                id: line
                required property int index
                required property string kind
                required property var block
                readonly property bool warned: kind === "bullet" && PageKit.mentionsUncheckedSource(block.text)
                visible: kind === "bullet"
                width: root.width
                height: visible ? Math.max(44, label.implicitHeight + 20) : 0

                Rectangle {
                    anchors.fill: parent
                    visible: line.warned
                    color: PageKit.tile
                }
                Rectangle {
                    visible: line.index > 0
                    width: parent.width
                    height: 1
                    color: PageKit.line
                }
                StrokeSymbol {
                    id: warning
                    objectName: "notChecked"
                    visible: line.warned
                    x: 14
                    y: 12
                    width: 12
                    height: 12
                    name: "exclamationmark.triangle"
                    pointSize: 12
                    color: PageKit.peachMark
                    Accessible.role: Accessible.Graphic
                    Accessible.name: "Not checked"
                }
                InlineText {
                    id: label
                    x: line.warned ? 14 + 12 + 8 : 14
                    y: 10
                    width: line.width - x - 14
                    source: line.kind === "bullet" ? line.block.text : ""
                    color: PageKit.ink
                }
            }
        }
    }
    Rectangle {
        anchors.fill: parent
        radius: 14
        color: "transparent"
        border.width: 1
        border.color: PageKit.line
    }
}
