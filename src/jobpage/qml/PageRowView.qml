import QtQuick
import Vimsel.JobPage

// One row of the page: a block, list lines of one kind, stickies or
// countdowns two by two, or a morning paper's list.
Loader {
    id: root
    required property string kind
    required property QtObject items
    property QtObject page

    sourceComponent: kind === "stickies" || kind === "countdowns" ? pairs : kind === "list" ? morningList : column

    Component {
        id: column
        Column {
            width: root.width
            spacing: root.items.count > 0 && root.items.get(0).kind === "task" ? 8 : 6
            Repeater {
                model: root.items
                AppearingBlock {
                    width: root.width
                    page: root.page
                }
            }
        }
    }
    Component {
        id: pairs
        PairGrid {
            width: root.width
            items: root.items
            page: root.page
            cellKind: root.kind === "stickies" ? "sticky" : "countdown"
        }
    }
    Component {
        id: morningList
        MorningList {
            width: root.width
            items: root.items
        }
    }
}
