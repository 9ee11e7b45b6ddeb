import QtQuick
import QtQuick.Layouts
import Vimsel.Kit
import Vimsel.Results

// The offer to connect an app: its name and what connecting does, two
// example requests, and the answers.
Item {
    id: root
    required property AppOffer model

    implicitWidth: 400
    implicitHeight: card.implicitHeight

    component PanelButton: NotchButton {
        kind: "panel"
        padding: 12
    }

    NotchCard {
        id: card
        cardWidth: 400
        spacing: 12
        kind: "Offer"
        kindColor: NotchKit.sky
        trailing: root.model.trailing
        closable: true
        closeLabel: "Not today"
        onCloseClicked: root.model.notNow()
        icon: logoTile

        ColumnLayout {
            Layout.fillWidth: true
            spacing: 6

            NotchCardTitle {
                objectName: "title"
                text: root.model.title
                lines: 1
            }
            NotchCardProblem {
                objectName: "failure"
                visible: root.model.failed
                text: root.model.failure
                size: 13
            }
            NotchCardText {
                objectName: "explanation"
                visible: !root.model.failed
                text: "Then jobs can work in it. Sign-in opens in your browser."
                lines: 2
                color: NotchKit.softText
            }
            // Chips keep their size; one that no longer fits goes under the others.
            Flow {
                objectName: "examples"
                visible: root.model.exampleChips.length > 0
                Layout.fillWidth: true
                spacing: 6
                Repeater {
                    model: root.model.exampleChips
                    NotchChip {
                        required property string modelData
                        text: modelData
                    }
                }
            }

            // While the sign-in page is being asked for.
            RowLayout {
                objectName: "openingRow"
                visible: root.model.opening
                Layout.fillWidth: true
                spacing: 8
                Item { Layout.fillWidth: true }
                PanelButton {
                    text: "Not today"
                    onClicked: root.model.notNow()
                }
                Rectangle {
                    objectName: "openingPill"
                    implicitWidth: pill.implicitWidth + 28
                    implicitHeight: 32
                    radius: 10
                    color: BrandColors.accent
                    RowLayout {
                        id: pill
                        anchors.centerIn: parent
                        spacing: 8
                        Mark {
                            Layout.preferredWidth: 16
                            Layout.preferredHeight: 14
                            state: Mark.Thinking
                            color: BrandColors.buttonLabel
                            crop: Qt.rect(18, 22, 62, 56)
                        }
                        Text {
                            text: "Opening…"
                            textFormat: Text.PlainText
                            color: BrandColors.buttonLabel
                            font.pixelSize: 13
                            font.weight: Font.DemiBold
                        }
                    }
                }
            }
            RowLayout {
                objectName: "failedRow"
                visible: root.model.failed && !root.model.opening
                Layout.fillWidth: true
                spacing: 8
                Item { Layout.fillWidth: true }
                PanelButton {
                    text: "Not today"
                    onClicked: root.model.notNow()
                }
                NotchButton {
                    objectName: "tryAgain"
                    kind: "primary"
                    padding: 12
                    text: "Try again"
                    onClicked: root.model.connectApp()
                }
            }
            ColumnLayout {
                objectName: "answers"
                visible: !root.model.opening && !root.model.failed
                Layout.fillWidth: true
                spacing: 8
                RowLayout {
                    Layout.fillWidth: true
                    spacing: 8
                    Item { Layout.fillWidth: true }
                    PanelButton {
                        objectName: "neverInRow"
                        visible: root.model.answersInOneRow
                        text: "Don't ask again"
                        onClicked: root.model.never()
                    }
                    PanelButton {
                        objectName: "notToday"
                        text: "Not today"
                        onClicked: root.model.notNow()
                    }
                    NotchButton {
                        objectName: "connect"
                        kind: "primary"
                        padding: 12
                        text: root.model.connectTitle
                        onClicked: root.model.connectApp()
                    }
                }
                PanelButton {
                    objectName: "neverBelow"
                    visible: !root.model.answersInOneRow
                    Layout.alignment: Qt.AlignRight
                    text: "Don't ask again"
                    onClicked: root.model.never()
                }
            }
        }
    }

    Component {
        id: logoTile
        Rectangle {
            implicitWidth: 28
            implicitHeight: 28
            radius: 8
            color: "white"
            Accessible.ignored: true
            AppLogo {
                anchors.centerIn: parent
                width: 20
                height: 20
                image: root.model.logo
            }
        }
    }
}
