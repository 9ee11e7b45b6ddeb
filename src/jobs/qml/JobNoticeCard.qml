import QtQuick
import QtQuick.Layouts
import Vimsel.Notch
import Vimsel.Jobs

// The job-finished notice: the finished job's title on a card. Once
// clicked, its own keys drive it (Return opens, Delete puts away, Escape
// closes, the arrows page).
Item {
    id: root
    required property JobNotice model

    implicitWidth: 400
    implicitHeight: card.implicitHeight
    focus: true

    Keys.onPressed: (event) => { event.accepted = root.model.handleKey(event.key) }

    NotchCard {
        id: card
        kind: "Job finished"
        cardWidth: 400
        NotchCardTitle {
            objectName: "title"
            text: root.model.title
            lines: 2
        }
    }
    MouseArea {
        anchors.fill: parent
        onPressed: (mouse) => { root.forceActiveFocus(); mouse.accepted = false }
    }
}
