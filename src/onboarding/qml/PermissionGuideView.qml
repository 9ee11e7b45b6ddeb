import QtQuick
import QtQuick.Layouts
import Vimsel.Kit
import Vimsel.Onboarding

// The permission guide's card: what to turn on, what is still missing,
// and Done; the check badge and " is on." once it is.
Rectangle {
    id: card
    required property PermissionGuidePanel guide
    readonly property color soft: Qt.rgba(201 / 255, 201 / 255, 212 / 255, 1)
    readonly property color grey: Qt.rgba(185 / 255, 185 / 255, 198 / 255, 1)
    implicitWidth: 300
    implicitHeight: column.implicitHeight + 32
    radius: 22
    color: WelcomeLook.dark ? Qt.rgba(38 / 255, 38 / 255, 47 / 255, 1) : Qt.rgba(22 / 255, 22 / 255, 29 / 255, 1)
    border.width: 1
    border.color: Qt.rgba(1, 1, 1, 0.08)

    ColumnLayout {
        id: column
        x: 18
        y: 16
        width: card.width - 36
        spacing: 12

        RowLayout {
            Layout.fillWidth: true
            Layout.minimumHeight: 22
            spacing: 10
            WelcomeCheck {
                visible: card.guide.on
                size: 22
            }
            Item {
                objectName: "guideMark"
                visible: !card.guide.on
                implicitWidth: 18
                implicitHeight: 18
                Mark {
                    anchors.centerIn: parent
                    width: 15
                    height: 13
                    state: Mark.Control
                    color: "white"
                }
            }
            Text {
                text: "PERMISSION"
                textFormat: Text.PlainText
                color: Qt.rgba(143 / 255, 227 / 255, 245 / 255, 1)
                font.pixelSize: 11
                font.weight: Font.DemiBold
                font.letterSpacing: 1.1
            }
            Item { Layout.fillWidth: true }
            Item {
                objectName: "guideClose"
                visible: !card.guide.on
                implicitWidth: 24
                implicitHeight: 24
                Accessible.role: Accessible.Button
                Accessible.name: "Close"
                Accessible.onPressAction: card.guide.close()
                StrokeSymbol {
                    anchors.centerIn: parent
                    width: 11
                    height: 11
                    name: "xmark"
                    color: card.grey
                    pointSize: 11
                }
                MouseArea {
                    anchors.fill: parent
                    onClicked: card.guide.close()
                }
            }
        }

        Text {
            objectName: "guideTitle"
            Layout.fillWidth: true
            text: card.guide.title
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            color: "white"
            font.family: WelcomeLook.brandFamily
            font.pixelSize: 17
            font.weight: Font.Bold
        }

        Text {
            visible: card.guide.on
            Layout.fillWidth: true
            text: card.guide.onNote
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            color: card.soft
            font.pixelSize: 12
        }

        Repeater {
            model: card.guide.on ? [] : card.guide.reasons
            Text {
                required property string modelData
                Layout.fillWidth: true
                text: modelData
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                color: card.soft
                font.pixelSize: 12
            }
        }

        PanelButton {
            objectName: "guideTurnOn"
            visible: card.guide.offersTurnOn
            text: "Turn on"
            onClicked: card.guide.turnOn()
        }

        Text {
            visible: !card.guide.on && card.guide.restartNote.length > 0
            Layout.fillWidth: true
            text: card.guide.restartNote
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            color: card.soft
            font.pixelSize: 12
        }

        RowLayout {
            visible: !card.guide.on
            Layout.fillWidth: true
            Text {
                text: "Closes itself once it's on."
                textFormat: Text.PlainText
                color: card.grey
                font.pixelSize: 12
            }
            Item { Layout.fillWidth: true }
            PanelButton {
                objectName: "guideDone"
                text: "Done"
                onClicked: card.guide.close()
            }
        }
    }
}
