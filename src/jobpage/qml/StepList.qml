import QtQuick
import Vimsel.Kit
import Vimsel.JobPage

// The job's steps as cards: done, the one under way, still to do.
Column {
    id: root
    required property var cards
    spacing: 8

    Repeater {
        model: root.cards
        Rectangle {
            id: card
            required property var modelData
            readonly property string look: modelData.look
            width: root.width
            implicitHeight: stepText.implicitHeight + 20
            radius: 10
            color: look === "done" ? PageKit.mintFill : look === "current" ? PageKit.tile : "transparent"
            Accessible.role: Accessible.ListItem
            Accessible.name: modelData.text
            Accessible.description: modelData.value

            DashedFrame {
                visible: card.look === "todo"
                anchors.fill: parent
                radius: 10
                color: PageKit.lineStrong
                dash: 3
                gap: 3
            }
            Item {
                id: marker
                x: 12
                width: 14
                height: parent.height
                StrokeSymbol {
                    visible: card.look === "done"
                    anchors.centerIn: parent
                    width: 11
                    height: 11
                    name: "checkmark"
                    pointSize: 11
                    color: PageKit.mintMark
                }
                Rectangle {
                    visible: card.look !== "done"
                    anchors.centerIn: parent
                    width: 8
                    height: 8
                    radius: 4
                    color: card.look === "current" ? PageKit.accent : PageKit.lineStrong
                }
            }
            PageText {
                id: stepText
                x: marker.x + marker.width + 10
                y: 10
                width: card.width - x - 12
                text: card.modelData.text
                points: 14
                color: card.look === "done" ? PageKit.mintMark : card.look === "current" ? PageKit.ink : PageKit.inkMuted
                wrapMode: Text.Wrap
                maximumLineCount: 2
                elide: Text.ElideRight
            }
        }
    }
}
