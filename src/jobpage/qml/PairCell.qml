import QtQuick
import Vimsel.JobPage

// One cell of a pair grid: a sticky or a countdown, else nothing.
Loader {
    id: root
    property var entry
    property string kind
    property QtObject page

    sourceComponent: entry && entry.kind === kind ? (kind === "sticky" ? sticky : countdown) : null

    Component {
        id: sticky
        StickyBlock {
            width: root.width
            height: root.height
            text: root.entry.block.text
            tone: root.entry.block.tone
        }
    }
    Component {
        id: countdown
        CountdownBlock {
            width: root.width
            height: root.height
            label: root.entry.block.label
            date: root.entry.block.date
            page: root.page
        }
    }
}
