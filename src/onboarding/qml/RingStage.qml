import QtQuick
import Vimsel.Onboarding

// The gesture acted out: a ring draws itself round a card on a 4 s loop,
// the orb at its tip, at most 30 times a second; still while pictures are
// rendered.
Item {
    id: stage
    implicitWidth: 300
    implicitHeight: 190
    Accessible.role: Accessible.Graphic
    Accessible.name: "A ring drawn around a card, with the orb tracing it"

    Rectangle {
        anchors.fill: parent
        radius: 14
        color: "#DCEFFB"
    }
    Item {
        x: 90
        y: 64
        width: 130
        height: card.height
        Rectangle {
            // The two soft shadows under the card.
            x: 0; y: 10; width: parent.width; height: card.height
            radius: 10
            color: Qt.rgba(22 / 255, 22 / 255, 29 / 255, 0.06)
        }
        Rectangle {
            x: 0; y: 1; width: parent.width; height: card.height
            radius: 10
            color: Qt.rgba(22 / 255, 22 / 255, 29 / 255, 0.04)
        }
        Rectangle {
            id: card
            width: parent.width
            height: bars.implicitHeight + 24
            radius: 10
            color: "white"
            Column {
                id: bars
                x: 12
                y: 12
                spacing: 7
                Rectangle { width: 74; height: 7; radius: 4; color: "#D9D9D2" }
                Rectangle { width: 106; height: 7; radius: 4; color: "#B7D6EE" }
                Rectangle { width: 58; height: 7; radius: 4; color: "#D9D9D2" }
            }
        }
    }
    RingStroke {
        id: ring
        objectName: "ring"
        anchors.fill: parent
        seconds: BubbleText.referenceSeconds(Date.now())
    }
    Timer {
        interval: 33
        repeat: true
        running: stage.visible && !ring.still
        onTriggered: ring.seconds = BubbleText.referenceSeconds(Date.now())
    }
    OrbDot {
        objectName: "ringOrb"
        x: ring.orb.x - width / 2
        y: ring.orb.y - height / 2
        opacity: ring.orbOpacity
    }
}
