import QtQuick
import Vimsel.Kit
import Vimsel.JobPage

// Priced lines with the total as written, or a calculated one.
BlockCard {
    id: root
    required property var block
    readonly property var total: PageKit.receiptTotal(block)

    Column {
        width: root.contentWidth
        spacing: 8
        Row {
            spacing: 6
            StrokeSymbol {
                anchors.verticalCenter: parent.verticalCenter
                width: 13
                height: 13
                name: "receipt"
                pointSize: 13
                color: PageKit.ink
            }
            PageText { text: root.block.title; weight: Font.DemiBold }
        }
        Repeater {
            model: root.block.items
            Item {
                id: line
                required property var modelData
                width: parent.width
                height: Math.max(itemName.implicitHeight, amount.implicitHeight)
                PageText {
                    id: itemName
                    width: parent.width - amount.width - 12
                    text: line.modelData.name
                    color: PageKit.inkSoft
                    wrapMode: Text.Wrap
                    maximumLineCount: 2
                    elide: Text.ElideRight
                }
                SelectableText {
                    id: amount
                    x: parent.width - width
                    y: itemName.baselineOffset - baselineOffset
                    width: implicitWidth
                    text: line.modelData.amount
                    wrapMode: TextEdit.NoWrap
                    font.family: PageKit.systemFamily
                    font.pixelSize: 13
                    font.weight: Font.DemiBold
                    color: PageKit.ink
                    selectionColor: PageKit.accentTint
                    selectedTextColor: PageKit.ink
                }
            }
        }
        Rectangle {
            width: parent.width
            height: 1
            color: PageKit.line
        }
        Item {
            width: parent.width
            height: caption.implicitHeight
            PageText {
                id: caption
                objectName: "totalCaption"
                text: root.total.caption
                points: 14
                weight: Font.Bold
            }
            PageText {
                objectName: "totalText"
                x: parent.width - width
                text: root.total.text
                points: 14
                weight: Font.Bold
                color: PageKit.link
            }
        }
    }
}
