import QtQuick
import QtQuick.Layouts
import Vimsel.Kit
import Vimsel.Speech

// The microphone-trouble card, a notch card of the kit. Draws what its
// model says; clicks go back to the model.
Item {
    id: root
    required property MicTrouble model

    implicitWidth: card.implicitWidth
    implicitHeight: card.implicitHeight

    NotchCard {
        id: card
        mark: ({ kind: "state", state: "listening" })
        kind: root.model.kind
        kindColor: root.model.kindColor
        cardWidth: 400
        closable: true
        closeLabel: root.model.closeLabel
        accessory: root.model.life ? secondsLeft : null
        onCloseClicked: root.model.close()

        NotchCardTitle {
            objectName: "title"
            text: root.model.title
            lines: 1
        }
        NotchCardText {
            objectName: "message"
            text: root.model.message
            lines: 2
            color: Qt.rgba(201 / 255, 201 / 255, 212 / 255, 1)
        }
        RowLayout {
            spacing: 12
            StrokeSymbol {
                name: "exclamationmark.triangle"
                pointSize: 12
                Layout.preferredWidth: 12
                Layout.preferredHeight: 12
                color: NotchKit.peach
                Accessible.name: "Problem"
            }
            Row {
                spacing: 2
                Accessible.ignored: true
                Repeater {
                    model: 10
                    Rectangle {
                        width: 4
                        height: 4
                        radius: 2
                        color: NotchKit.edge
                    }
                }
            }
            Text {
                objectName: "level"
                text: root.model.levelText
                textFormat: Text.PlainText
                color: NotchKit.softText
                font.pixelSize: 12
            }
        }
        NotchCardActions {
            NotchButton {
                objectName: "notNow"
                kind: "panel"
                text: root.model.notNowLabel
                onClicked: root.model.close()
            }
            NotchButton {
                objectName: "choose"
                kind: "primary"
                text: root.model.chooseLabel
                onClicked: root.model.chooseMicrophone()
            }
        }
    }
    Component {
        id: secondsLeft
        NotchSecondsLeft { life: root.model.life }
    }
}
