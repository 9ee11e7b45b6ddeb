import QtQuick
import Vimsel.Onboarding

// Four tilted paper cards beside the sign-in column; each straightens and
// lifts under the pointer and shrinks a little while pressed.
Item {
    id: desk
    implicitWidth: 272
    implicitHeight: model.height
    Accessible.ignored: true

    DeskObjectsModel {
        id: model
    }

    Repeater {
        model: model.cards
        delegate: Item {
            id: card
            required property var modelData
            objectName: "deskCard_" + modelData.tone
            x: modelData.x
            y: modelData.y - motion.lift
            width: modelData.width
            height: paper.height
            rotation: motion.rotation
            scale: motion.scale

            DeskCardMotion {
                id: motion
                tilt: card.modelData.tilt
                hovered: hover.hovered
                pressed: drag.active || tap.pressed
            }
            HoverHandler {
                id: hover
            }
            DragHandler {
                id: drag
                target: null
                dragThreshold: 0
            }
            TapHandler {
                id: tap
                gesturePolicy: TapHandler.WithinBounds
            }

            // The shadow: a soft dark copy under the paper.
            Rectangle {
                x: paper.x
                width: paper.width
                height: paper.height
                y: motion.shadowDrop * 0.5
                radius: card.modelData.radius
                color: WelcomeLook.fixedInk
                opacity: motion.shadowOpacity * 0.5
                scale: 1 + motion.shadowRadius / 600
            }
            Rectangle {
                id: paper
                width: card.modelData.width
                height: column.implicitHeight + column.y + (card.modelData.butter ? 22 : 16)
                radius: card.modelData.radius
                color: card.modelData.fill
                Column {
                    id: column
                    x: card.modelData.butter ? 18 : 16
                    y: card.modelData.butter ? 18 : 16
                    width: parent.width - 2 * x
                    spacing: card.modelData.butter ? 8 : 6
                    Text {
                        text: card.modelData.tag
                        textFormat: Text.PlainText
                        font.capitalization: Font.AllUppercase
                        font.pixelSize: 11
                        font.weight: Font.DemiBold
                        font.letterSpacing: 1.1
                        color: card.modelData.tagColor
                    }
                    Text {
                        text: card.modelData.title
                        textFormat: Text.PlainText
                        font.family: WelcomeLook.brandFamily
                        font.pixelSize: card.modelData.butter ? 19 : 18
                        font.weight: Font.Bold
                        font.letterSpacing: -0.36
                        color: WelcomeLook.fixedInk
                    }
                    Text {
                        objectName: "deskText"
                        width: parent.width
                        text: card.modelData.text
                        textFormat: Text.PlainText
                        wrapMode: Text.Wrap
                        font.pixelSize: 13
                        lineHeight: 1.15
                        color: card.modelData.textColor
                    }
                }
            }
        }
    }
}
