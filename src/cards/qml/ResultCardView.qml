import QtQuick
import QtQuick.Layouts
import Vimsel.Kit
import Vimsel.Cards

// The result card under the notch: one notch card for what the card shows.
Item {
    id: root
    required property ResultCardModel card
    readonly property var body: card.body
    implicitWidth: notchCard.visible ? notchCard.implicitWidth : eventCard.implicitWidth
    implicitHeight: notchCard.visible ? notchCard.implicitHeight : eventCard.implicitHeight

    NotchCard {
        id: notchCard
        objectName: "resultCard"
        visible: root.body.content !== "event"
        mark: ({ kind: "state", state: root.body.markState })
        kind: root.body.kindLabel
        kindColor: TalkKit.labelCyan
        trailing: root.body.trailing
        cardWidth: root.body.width
        spacing: 12
        closable: true
        closeLabel: "Close"
        draggable: true
        onCloseClicked: root.card.close()
        onDragOut: root.card.keep()

        NotchCardTitle {
            objectName: "resultTitle"
            visible: text.length > 0
            text: root.body.content === "reference" ? root.body.referenceTitle : root.body.title
            lines: root.body.titleLines
        }
        NotchCardText {
            objectName: "resultText"
            visible: text.length > 0
            text: root.body.text
            lines: root.body.textLines
            color: TalkKit.pressedGrey
        }
        RowLayout {
            objectName: "placeholders"
            visible: root.body.placeholders.length > 0
            Layout.fillWidth: true
            spacing: 8
            Repeater {
                model: root.body.placeholders
                delegate: Rectangle {
                    required property var modelData
                    Layout.fillWidth: true
                    implicitHeight: modelData
                    radius: 12
                    color: TalkKit.raisedFill
                    Accessible.ignored: true
                }
            }
        }
        ImageStripView {
            visible: root.body.content === "images"
            Layout.fillWidth: true
            strip: root.card.strip
        }
        PlacesListView {
            visible: root.body.content === "places"
            Layout.fillWidth: true
            card: root.card
        }
        StockView {
            visible: root.body.content === "stock"
            Layout.fillWidth: true
            card: root.card
        }
        ColumnLayout {
            visible: root.body.content === "reference"
            Layout.fillWidth: true
            spacing: 12
            Item {
                implicitWidth: 364
                implicitHeight: 220
                Rectangle {
                    id: frame
                    anchors.fill: parent
                    radius: 14
                    color: TalkKit.raisedFill
                    clip: true
                    ThumbnailItem {
                        anchors.fill: parent
                        image: root.body.content === "reference" ? root.card.referencePicture() : root.card.noPicture()
                        Accessible.name: root.body.subject || ""
                    }
                }
            }
            NotchCardSmall {
                objectName: "referenceCaption"
                text: root.body.caption || ""
                color: TalkKit.closeGrey
                size: 12
            }
            NotchCardActions {
                visible: !!root.body.hasSource
                NotchButton {
                    objectName: "openSource"
                    kind: "panel"
                    padding: 0
                    text: "Open source"
                    help: root.body.sourceHelp || ""
                    onClicked: root.card.openSource()
                }
            }
        }
    }

    EventCardView {
        id: eventCard
        visible: root.body.content === "event"
        resultCard: root.card
    }
}
