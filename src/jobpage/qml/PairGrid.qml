import QtQuick
import Vimsel.JobPage

// Stickies or countdowns two by two, each pair equally tall; an odd last
// one spans both columns.
Column {
    id: root
    required property QtObject items
    property QtObject page
    property string cellKind: "sticky"

    spacing: 10

    Repeater {
        model: root.items ? Math.ceil(root.items.count / 2) : 0
        Item {
            id: pair
            required property int index
            readonly property var first: root.items.get(2 * index)
            readonly property var second: 2 * index + 1 < root.items.count ? root.items.get(2 * index + 1) : null
            readonly property real cellWidth: second ? (root.width - 10) / 2 : root.width
            width: root.width
            height: Math.max(left.item ? left.item.implicitHeight : 0, right.item ? right.item.implicitHeight : 0)

            PairCell {
                id: left
                width: pair.cellWidth
                height: pair.height
                entry: pair.first
                kind: root.cellKind
                page: root.page
            }
            Loader {
                id: right
                x: pair.cellWidth + 10
                width: pair.cellWidth
                height: pair.height
                active: pair.second !== null
                sourceComponent: PairCell {
                    entry: pair.second
                    kind: root.cellKind
                    page: root.page
                }
            }
        }
    }
}
