import QtQuick
import QtQuick.Controls
import Vimsel.Kit

// The hand-off card: the picture, the words, the targets and one button.
Item {
    id: root
    required property QtObject model
    required property QtObject service
    signal dragStarted()

    readonly property color accent: Qt.rgba(143 / 255, 227 / 255, 245 / 255, 1)
    readonly property color secondary: Qt.rgba(185 / 255, 185 / 255, 198 / 255, 1)
    readonly property color body: Qt.rgba(201 / 255, 201 / 255, 212 / 255, 1)
    readonly property color field: Qt.rgba(38 / 255, 38 / 255, 47 / 255, 1)
    readonly property color border: Qt.rgba(58 / 255, 58 / 255, 70 / 255, 1)

    implicitWidth: 496
    implicitHeight: 406

    Rectangle {
        x: 28
        y: 28
        width: 440
        height: column.implicitHeight + 32
        radius: 18
        color: Qt.rgba(22 / 255, 22 / 255, 29 / 255, 0.97)
        border.color: root.border

        MouseArea {
            anchors.fill: parent
            onPressed: root.dragStarted()
        }

        Column {
            id: column
            x: 16
            y: 16
            width: parent.width - 32
            spacing: 12

            Row {
                width: parent.width
                spacing: 10
                Text { text: "↗"; color: root.accent; font.pixelSize: 12; font.weight: Font.DemiBold }
                Text { text: "HAND OFF"; color: root.accent; font.pixelSize: 11; font.weight: Font.DemiBold }
                Item { width: parent.width - 140; height: 1 }
                Text {
                    text: "✕"
                    color: root.secondary
                    MouseArea { anchors.fill: parent; onClicked: service.closePanel() }
                    ToolTip.text: "Cancel the hand-off"
                }
            }

            Text {
                visible: model.targets.length === 0
                width: parent.width
                wrapMode: Text.Wrap
                text: "None of Claude, ChatGPT, Codex, Cursor, VS Code or a terminal is installed."
                color: root.body
                font.pixelSize: 13
            }

            Row {
                visible: model.targets.length > 0
                spacing: 12
                Image {
                    visible: model.hasImage
                    width: 120
                    height: 90
                    fillMode: Image.PreserveAspectCrop
                    source: model.hasImage ? "image://handoff/" + model.imageSerial : ""
                }
                Column {
                    spacing: 6
                    width: column.width - (model.hasImage ? 132 : 0)
                    Flow {
                        width: parent.width
                        spacing: 4
                        Text { text: "What should it do? Type, or hold"; color: root.secondary; font.pixelSize: 12 }
                        Repeater {
                            model: root.model.triggerCaps
                            delegate: Rectangle {
                                required property string modelData
                                width: cap.implicitWidth + 10
                                height: 18
                                radius: 4
                                color: root.field
                                border.color: root.border
                                Text { id: cap; anchors.centerIn: parent; text: parent.modelData; color: "white"; font.pixelSize: 11 }
                            }
                        }
                        Text { text: "to dictate."; color: root.secondary; font.pixelSize: 12 }
                    }
                    Rectangle {
                        width: parent.width
                        height: 66
                        radius: 8
                        color: root.field
                        border.color: words.activeFocus ? root.accent : root.border
                        border.width: words.activeFocus ? 2 : 1
                        TextBox {
                            id: words
                            objectName: "words"
                            anchors.fill: parent
                            anchors.margins: 4
                            clip: true
                            focus: true
                            color: "white"
                            font.pixelSize: 13
                            longHeight: 24
                            text: model.text
                            onEdited: text => model.text = text
                            onKeyPressed: (event) => {
                                if ((event.key === Qt.Key_Return || event.key === Qt.Key_Enter)
                                        && (event.modifiers & Qt.ControlModifier)) {
                                    service.sendFromPanel()
                                    event.accepted = true
                                }
                            }
                        }
                    }
                }
            }

            Column {
                visible: model.targets.length > 0
                spacing: 6
                Text { text: "Send to · running apps first"; color: root.secondary; font.pixelSize: 12 }
                Flow {
                    width: column.width
                    spacing: 6
                    Repeater {
                        model: root.model.targets
                        delegate: Rectangle {
                            required property var modelData
                            required property int index
                            width: chip.implicitWidth + 24
                            height: 24
                            radius: 12
                            color: index === root.model.targetIndex ? Qt.rgba(1, 106 / 255, 43 / 255, 0.25) : root.field
                            border.color: root.border
                            Text {
                                id: chip
                                anchors.centerIn: parent
                                text: parent.modelData.name
                                textFormat: Text.PlainText
                                color: "white"
                                font.pixelSize: 12
                            }
                            MouseArea { anchors.fill: parent; onClicked: root.model.targetIndex = parent.index }
                        }
                    }
                }
            }

            Row {
                width: parent.width
                spacing: 8
                CheckBox {
                    visible: model.targets.length > 0
                    text: "Send right away"
                    checked: model.sends
                    onToggled: model.sends = checked
                }
                Item { width: 8; height: 1 }
                Button {
                    visible: model.targets.length === 0
                    text: "Cancel"
                    onClicked: service.closePanel()
                }
                Button {
                    text: model.buttonTitle
                    enabled: model.targetIndex >= 0
                    onClicked: service.sendFromPanel()
                }
                Text { text: "Ctrl ↩"; color: root.secondary; font.pixelSize: 11; anchors.verticalCenter: parent.verticalCenter }
            }

            Text {
                width: parent.width
                wrapMode: Text.Wrap
                text: model.hint
                color: root.secondary
                font.pixelSize: 12
            }
        }
    }
}
