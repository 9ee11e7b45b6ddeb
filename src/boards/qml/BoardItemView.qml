import QtQuick
import Vimsel.Boards

// One item in its place: the view of its kind, hidden until the board
// reveals it, then springing up 10 points into view.
Item {
    id: root
    property BoardItemLook entry: null
    property real time: 0
    // Live 3-D scenes draw (not in a new panel's first frame).
    property bool liveScenes: true
    // A floating model's own close button.
    signal closeRequested()
    readonly property real entrance: entry && entry.visible ? entry.entrance(time) : 0
    x: entry ? entry.x : 0
    y: entry ? entry.y + 10 * (1 - entrance) : 0
    width: entry ? entry.width : 0
    height: entry ? entry.height : 0
    opacity: Math.max(0, Math.min(1, entrance))

    Loader {
        anchors.fill: parent
        active: root.entry !== null
        sourceComponent: {
            switch (root.entry ? root.entry.kind : "") {
            case "flow": return flow
            case "timeline": return timeline
            case "bars": return bars
            case "chart": return chart
            case "note": return note
            case "page": return page
            case "photo": return photo
            case "list": return list
            case "text": return text
            default: return model
            }
        }
    }
    Component { id: flow; FlowItem { look: root.entry.look; time: root.time } }
    Component { id: timeline; TimelineItem { look: root.entry.look; time: root.time } }
    Component { id: bars; BarsItem { look: root.entry.look; time: root.time } }
    Component { id: chart; ChartItem { look: root.entry.look } }
    Component { id: note; NoteItem { look: root.entry.look } }
    Component { id: page; PageItem { look: root.entry.look; time: root.time } }
    Component { id: photo; PhotoItem { look: root.entry.look; time: root.time } }
    Component { id: list; ListItem { look: root.entry.look } }
    Component { id: text; LookView { look: root.entry.look } }
    Component { id: model; ModelItem { look: root.entry.look; liveScene: root.liveScenes; onCloseRequested: root.closeRequested() } }
}
