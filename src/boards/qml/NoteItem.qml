import QtQuick
import Vimsel.Boards

// A note: a tilted card headed "NOTE" with its text writing itself in.
Item {
    id: root
    property NoteItemLook look: null
    readonly property real s: look ? look.scale : 1

    Rectangle {
        id: card
        objectName: "noteCard"
        x: root.look ? root.look.card.x : 0
        y: root.look ? root.look.card.y : 0
        width: root.look ? root.look.card.width : 0
        height: root.look ? root.look.card.height : 0
        radius: root.look ? root.look.radius : 0
        color: root.look ? root.look.paper : "transparent"
        rotation: root.look ? root.look.tilt : 0
        antialiasing: true
        Text {
            id: label
            x: root.look ? root.look.padding : 0
            y: root.look ? root.look.padding : 0
            text: "NOTE"
            font: root.look ? root.look.labelFont : Qt.font({})
            color: root.look ? root.look.labelColor : "black"
        }
        LookView {
            x: label.x
            y: label.y + label.height + (root.look ? root.look.spacing : 0)
            look: root.look ? root.look.text : null
        }
    }
}
