import QtQuick
import Vimsel.Boards

// A flow: tiles in rows with arrows between them, springing in one by one.
Item {
    id: root
    property FlowItemLook look: null
    property real time: 0
    readonly property real s: look ? look.scale : 1

    Repeater {
        model: root.look ? root.look.arrows : []
        delegate: BoardSymbol {
            required property var modelData
            required property int index
            x: modelData.x + (modelData.size - width) / 2
            y: modelData.y + (modelData.size - height) / 2
            width: 13 * root.s
            height: 13 * root.s
            name: modelData.down ? "arrow.down" : "arrow.right"
            weight: 1.8 * root.s
            color: Qt.rgba(22 / 255, 22 / 255, 29 / 255, 0.6)
            opacity: root.look.arrowOpacity(index, root.time)
        }
    }
    Repeater {
        model: root.look ? root.look.tiles : []
        delegate: Rectangle {
            id: tile
            required property var modelData
            required property int index
            readonly property real reveal: root.look.tileReveal(index, root.time)
            objectName: "flowTile" + index
            x: modelData.x
            y: modelData.y
            width: modelData.width
            height: modelData.height
            radius: modelData.radius
            color: modelData.fill
            border.width: modelData.border
            border.color: modelData.borderColor
            scale: 0.85 + 0.15 * reveal
            opacity: Math.max(0, Math.min(1, reveal))
            Column {
                x: tile.modelData.padX
                y: tile.modelData.padY
                width: tile.width - 2 * tile.modelData.padX
                spacing: 3 * root.s
                Text {
                    width: parent.width
                    text: tile.modelData.text
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    maximumLineCount: 4
                    elide: Text.ElideRight
                    font: tile.modelData.font
                    color: tile.modelData.ink
                    lineHeightMode: Text.FixedHeight
                    lineHeight: tile.modelData.lineHeight
                }
                Text {
                    visible: text.length > 0
                    width: parent.width
                    text: tile.modelData.sub
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    maximumLineCount: 4
                    elide: Text.ElideRight
                    font: tile.modelData.subFont
                    color: tile.modelData.subInk
                    lineHeightMode: Text.FixedHeight
                    lineHeight: tile.modelData.subLineHeight
                }
            }
        }
    }
}
