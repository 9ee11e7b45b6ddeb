import QtQuick
import QtQuick.Layouts
import Vimsel.Kit
import Vimsel.Screen

// The typed question: a tab hanging from the screen's top edge with one
// field; Return sends, Esc closes.
Item {
    id: card
    required property TypePromptModel model
    readonly property color softGrey: Qt.rgba(185 / 255, 185 / 255, 198 / 255, 1)
    implicitWidth: 568
    implicitHeight: card.model.agent ? 206 : 160

    Item {
        id: tab
        x: 24
        width: 520
        height: column.implicitHeight

        // Square top corners, 22 pt bottom ones, over a soft shadow.
        Rectangle {
            id: shadow
            anchors.fill: parent
            anchors.topMargin: 14
            anchors.bottomMargin: -14
            radius: 22
            color: Qt.rgba(0, 0, 0, 0.5)
            opacity: 0.35
        }
        Rectangle {
            anchors.fill: parent
            radius: 22
            color: "black"
            Rectangle {
                width: parent.width
                height: 22
                color: "black"
            }
        }

        ColumnLayout {
            id: column
            width: parent.width
            spacing: 0

            RowLayout {
                Layout.preferredHeight: 32
                Layout.leftMargin: 14
                Layout.rightMargin: 14
                spacing: 0
                StrokeSymbol {
                    Layout.preferredWidth: 18
                    Layout.preferredHeight: 16
                    name: "mark"
                    color: "white"
                }
                Text {
                    Layout.leftMargin: 8
                    text: "ASK"
                    color: card.softGrey
                    font.family: "Inter"
                    font.pixelSize: 11
                    font.weight: Font.DemiBold
                    font.letterSpacing: 0.9
                }
                Item {
                    Layout.fillWidth: true
                    Layout.minimumWidth: 185
                }
                NotchKeycap {
                    text: "esc"
                }
            }

            ColumnLayout {
                Layout.topMargin: 8
                Layout.leftMargin: 18
                Layout.rightMargin: 18
                Layout.bottomMargin: 16
                spacing: 10

                Rectangle {
                    Layout.fillWidth: true
                    Layout.preferredHeight: 44
                    radius: 12
                    color: Qt.rgba(52 / 255, 52 / 255, 63 / 255, 1)
                    border.width: 1
                    border.color: Qt.rgba(74 / 255, 74 / 255, 88 / 255, 1)

                    Rectangle {
                        anchors.fill: parent
                        anchors.margins: -3
                        radius: 15
                        color: "transparent"
                        border.width: 2
                        border.color: Qt.rgba(143 / 255, 227 / 255, 245 / 255, 1)
                    }
                    LineField {
                        id: field
                        objectName: "field"
                        anchors.left: parent.left
                        anchors.right: parent.right
                        anchors.leftMargin: 14
                        anchors.rightMargin: 14
                        anchors.verticalCenter: parent.verticalCenter
                        height: 22
                        verticalAlignment: TextInput.AlignVCenter
                        color: "white"
                        font.family: "Inter"
                        font.pixelSize: 15
                        font.weight: Font.Medium
                        clip: true
                        focus: true
                        text: card.model.text
                        placeholder: "Ask about your screen, or start with \u201cagent\u201d"
                        placeholderColor: card.softGrey
                        onEdited: text => card.model.edit(text)
                        onAccepted: card.model.submit(field.text)
                    }
                }

                RowLayout {
                    objectName: "agentRow"
                    visible: card.model.agent
                    Layout.fillWidth: true
                    spacing: 10
                    Rectangle {
                        Layout.preferredHeight: 20
                        Layout.preferredWidth: chip.implicitWidth + 16
                        radius: 10
                        color: Qt.rgba(1, 217 / 255, 199 / 255, 1)
                        Text {
                            id: chip
                            anchors.centerIn: parent
                            text: "Agent"
                            color: Qt.rgba(154 / 255, 63 / 255, 18 / 255, 1)
                            font.family: "Inter"
                            font.pixelSize: 11
                            font.weight: Font.DemiBold
                        }
                    }
                    Text {
                        Layout.fillWidth: true
                        text: "Vimsel will drive this computer. It checks with you before anything you can't undo."
                        textFormat: Text.PlainText
                        color: Qt.rgba(201 / 255, 201 / 255, 212 / 255, 1)
                        font.family: "Inter"
                        font.pixelSize: 12
                        wrapMode: Text.WordWrap
                        maximumLineCount: 2
                    }
                }

                RowLayout {
                    spacing: 6
                    NotchKeycap {
                        text: "return"
                    }
                    Text {
                        objectName: "hint"
                        text: card.model.hint
                        color: card.softGrey
                        font.family: "Inter"
                        font.pixelSize: 12
                    }
                }
            }
        }
    }
    Component.onCompleted: field.forceActiveFocus()
}
