import QtQuick
import Vimsel.Jobs

// The job-finished notice: the result deck's view, 400 wide, with the
// finished job in front. Once clicked, its own keys drive it (Return runs
// the card's action, Delete puts it away, Escape closes, the arrows page).
Item {
    id: root
    required property JobNotice model

    implicitWidth: 400
    implicitHeight: deck.item ? deck.item.implicitHeight : 0
    focus: true

    Keys.onPressed: (event) => { event.accepted = root.model.handleKey(event.key) }

    Loader {
        id: deck
        objectName: "deck"
        width: 400
        source: root.model.deckView
        Binding {
            target: deck.item
            property: "look"
            value: root.model.deck
            when: deck.status === Loader.Ready
        }
    }
    MouseArea {
        anchors.fill: parent
        onPressed: (mouse) => { root.forceActiveFocus(); mouse.accepted = false }
    }
}
