import QtQuick
import QtQuick.Layouts
import Vimsel.Speech

// The microphone-trouble card. Draws what its model says; clicks go back
// to the model.
Rectangle {
    id: card
    required property MicTrouble model
    property bool darkAppearance: true

    width: 400
    implicitHeight: column.implicitHeight + 32
    radius: 18
    color: darkAppearance ? "#1c1c22" : "#f4f4f7"

    ColumnLayout {
        id: column
        anchors.fill: parent
        anchors.margins: 16
        spacing: 12

        RowLayout {
            Layout.fillWidth: true
            spacing: 8
            Text {
                objectName: "kind"
                text: card.model.kind
                textFormat: Text.PlainText
                color: card.model.kindColor
                font.pixelSize: 12
                font.weight: Font.DemiBold
            }
            Item { Layout.fillWidth: true }
            Text {
                objectName: "secondsLeft"
                visible: card.model.life !== null
                text: card.model.life ? card.model.secondsLeftText(card.model.life.secondsLeft) : ""
                textFormat: Text.PlainText
                color: Qt.rgba(185 / 255, 185 / 255, 198 / 255, 1)
                font.pixelSize: 11
                font.family: "monospace"
                maximumLineCount: 1
            }
            Text {
                objectName: "close"
                text: "\u2715"
                color: Qt.rgba(185 / 255, 185 / 255, 198 / 255, 1)
                Accessible.role: Accessible.Button
                Accessible.name: card.model.closeLabel
                MouseArea { anchors.fill: parent; onClicked: card.model.close() }
            }
        }

        Text {
            objectName: "title"
            Layout.fillWidth: true
            text: card.model.title
            textFormat: Text.PlainText
            color: card.darkAppearance ? "white" : "black"
            font.pixelSize: 15
            font.weight: Font.DemiBold
            maximumLineCount: 1
            elide: Text.ElideRight
        }

        Text {
            objectName: "message"
            Layout.fillWidth: true
            text: card.model.message
            textFormat: Text.PlainText
            color: Qt.rgba(201 / 255, 201 / 255, 212 / 255, 1)
            font.pixelSize: 13
            wrapMode: Text.WordWrap
            maximumLineCount: 2
            elide: Text.ElideRight
        }

        RowLayout {
            spacing: 12
            Text {
                text: "\u26A0"
                color: Qt.rgba(255 / 255, 217 / 255, 199 / 255, 1)
                font.pixelSize: 12
                font.weight: Font.DemiBold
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
                        color: card.model.dotColor(card.darkAppearance)
                    }
                }
            }
            Text {
                objectName: "level"
                text: card.model.levelText
                textFormat: Text.PlainText
                color: Qt.rgba(201 / 255, 201 / 255, 212 / 255, 1)
                font.pixelSize: 12
            }
        }

        RowLayout {
            spacing: 8
            Rectangle {
                objectName: "notNow"
                property string label: card.model.notNowLabel
                implicitWidth: notNowText.implicitWidth + 24
                implicitHeight: 28
                radius: 14
                color: card.darkAppearance ? "#2e2e36" : "#e2e2e8"
                Text { id: notNowText; anchors.centerIn: parent; text: parent.label; textFormat: Text.PlainText
                       color: card.darkAppearance ? "white" : "black"; font.pixelSize: 12 }
                MouseArea { anchors.fill: parent; onClicked: card.model.close() }
            }
            Rectangle {
                objectName: "choose"
                property string label: card.model.chooseLabel
                implicitWidth: chooseText.implicitWidth + 24
                implicitHeight: 28
                radius: 14
                color: "#8fe3f5"
                Text { id: chooseText; anchors.centerIn: parent; text: parent.label; textFormat: Text.PlainText
                       color: "black"; font.pixelSize: 12; font.weight: Font.DemiBold }
                MouseArea { anchors.fill: parent; onClicked: card.model.chooseMicrophone() }
            }
        }
    }
}
