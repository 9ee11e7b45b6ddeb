import QtQuick
import QtQuick.Layouts
import Vimsel.Kit
import Vimsel.Results

// The deck under the notch: the front card, up to two edges peeking out
// below it, drags that page or put the front card away, and sideways
// two-finger swipes.
Item {
    id: deck
    property ResultDeckLook look
    readonly property bool shows: look !== null && !look.empty

    implicitWidth: look ? look.width : 400
    implicitHeight: shows ? front.implicitHeight + look.bottomPadding : 0
    visible: shows

    Repeater {
        model: deck.shows ? deck.look.peeks : []
        Rectangle {
            required property var modelData
            objectName: "peek" + modelData.depth
            x: modelData.inset
            y: modelData.offset
            width: deck.width - 2 * modelData.inset
            height: front.height
            radius: 22
            color: NotchKit.cardFill
            border.color: NotchKit.cardBorder
            border.width: 1
            opacity: modelData.opacity
            Accessible.ignored: true
        }
    }

    JobResultCard {
        id: front
        objectName: "front"
        look: deck.look ? deck.look.front : null
        cardWidth: deck.look ? deck.look.width : 400
        x: deck.look ? deck.look.cardOffset.x : 0
        y: deck.look ? deck.look.cardOffset.y : 0
        opacity: deck.look ? deck.look.cardOpacity : 1
        Behavior on x { enabled: !drag.active; SpringAnimation { spring: 4; damping: 0.45 } }
        Behavior on y { enabled: !drag.active; SpringAnimation { spring: 4; damping: 0.45 } }
    }

    // A new front job fades in.
    Connections {
        target: deck.look
        function onFrontChanged() { fadeIn.restart() }
    }
    NumberAnimation {
        id: fadeIn
        target: front
        property: "opacity"
        from: 0
        to: deck.look ? deck.look.cardOpacity : 1
        duration: 220
    }

    SwipeCatcher {
        objectName: "swipes"
        anchors.fill: front
        onStepped: (delta) => deck.look.step(delta)
    }
    DragHandler {
        id: drag
        target: null
        dragThreshold: 12
        onTranslationChanged: if (active) deck.look.dragMoved(translation.x, translation.y)
        onActiveChanged: if (!active) deck.look.dragEnded()
    }
}
