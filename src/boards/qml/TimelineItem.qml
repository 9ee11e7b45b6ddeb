import QtQuick
import Vimsel.Boards

// A timeline: a coloured line grows over the grey one, and the dots and
// labels it reaches fade in.
Item {
    id: root
    property TimelineItemLook look: null
    property real time: 0
    readonly property real s: look ? look.scale : 1
    readonly property real progress: look ? look.progress(time) : 0
    Accessible.role: Accessible.StaticText
    Accessible.name: look ? look.accessibleName : ""

    Rectangle {
        objectName: "timelineTrack"
        y: root.look ? root.look.lineY : 0
        width: root.width
        height: root.look ? root.look.lineHeight : 0
        radius: height / 2
        color: "#D9D9D2"
    }
    Rectangle {
        objectName: "timelineProgress"
        y: root.look ? root.look.lineY : 0
        width: root.width * root.progress
        height: root.look ? root.look.lineHeight : 0
        radius: height / 2
        color: "#1F5F8F"
    }
    Repeater {
        model: root.look ? root.look.dots : []
        delegate: Rectangle {
            required property var modelData
            objectName: "timelineDot" + modelData.index
            x: modelData.x - width / 2
            y: modelData.y - height / 2
            width: modelData.size
            height: modelData.size
            radius: width / 2
            color: modelData.color
            border.color: "white"
            border.width: 2
            opacity: root.look.reached(modelData.index, root.time) ? 1 : 0
        }
    }
    Repeater {
        model: root.look ? root.look.labels : []
        delegate: Column {
            id: label
            required property var modelData
            objectName: "timelineLabel" + modelData.index
            x: modelData.x
            y: modelData.y
            width: modelData.width
            spacing: 2 * root.s
            opacity: root.look.reached(modelData.index, root.time) ? 1 : 0
            Text {
                width: label.width
                text: label.modelData.title
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                horizontalAlignment: label.modelData.align
                font: label.modelData.titleFont
                color: "#16161D"
            }
            Text {
                visible: text.length > 0
                width: label.width
                text: label.modelData.sub
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                horizontalAlignment: label.modelData.align
                font: label.modelData.subFont
                color: "#5B5B66"
            }
        }
    }
}
