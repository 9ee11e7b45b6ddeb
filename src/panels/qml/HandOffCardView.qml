import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Vimsel.Kit

// The hand-off card: the picture, the words, the targets and one button,
// in the card kit's buttons, chips and key caps, all inside the card.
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
    readonly property color tint: Qt.rgba(1, 106 / 255, 43 / 255, 1)

    implicitWidth: 496
    implicitHeight: 406

    Rectangle {
        objectName: "card"
        x: 28
        y: 28
        width: 440
        height: Math.min(column.implicitHeight + 32, root.height - 56)
        radius: 18
        color: Qt.rgba(22 / 255, 22 / 255, 29 / 255, 0.97)
        border.color: root.border

        MouseArea {
            anchors.fill: parent
            Accessible.role: Accessible.Grip
            Accessible.name: "Move the hand-off"
            onPressed: root.dragStarted()
        }

        ColumnLayout {
            id: column
            x: 16
            y: 16
            width: parent.width - 32
            spacing: 12

            RowLayout {
                Layout.fillWidth: true
                Layout.minimumHeight: 22
                spacing: 10
                StrokeSymbol {
                    implicitWidth: 12
                    implicitHeight: 12
                    name: "arrow.up.right"
                    color: root.accent
                    pointSize: 12
                }
                Text {
                    Layout.fillWidth: true
                    text: "HAND OFF"
                    textFormat: Text.PlainText
                    color: root.accent
                    font.pixelSize: 11
                    font.weight: Font.DemiBold
                }
                Item {
                    implicitWidth: 24
                    implicitHeight: 24
                    StrokeSymbol {
                        anchors.centerIn: parent
                        width: 11
                        height: 11
                        name: "xmark"
                        color: root.secondary
                        pointSize: 11
                    }
                    ToolTipArea {
                        objectName: "close"
                        text: "Cancel the hand-off"
                        onActivated: service.closePanel()
                    }
                }
            }

            Text {
                visible: model.targets.length === 0
                Layout.fillWidth: true
                wrapMode: Text.Wrap
                text: "None of Claude, ChatGPT, Codex, Cursor, VS Code or a terminal is installed."
                textFormat: Text.PlainText
                color: root.body
                font.pixelSize: 13
            }

            RowLayout {
                visible: model.targets.length > 0
                Layout.fillWidth: true
                spacing: 12
                Image {
                    objectName: "picture"
                    visible: model.hasImage
                    Layout.alignment: Qt.AlignTop
                    Layout.preferredWidth: 120
                    Layout.preferredHeight: 90
                    fillMode: Image.PreserveAspectCrop
                    source: model.hasImage ? "image://handoff/" + model.imageSerial : ""
                    Accessible.ignored: true
                }
                ColumnLayout {
                    Layout.fillWidth: true
                    Layout.alignment: Qt.AlignTop
                    spacing: 6
                    Flow {
                        Layout.fillWidth: true
                        spacing: 4
                        Text {
                            height: 20
                            verticalAlignment: Text.AlignVCenter
                            text: "What should it do? Type, or hold"
                            textFormat: Text.PlainText
                            color: root.secondary
                            font.pixelSize: 12
                        }
                        Repeater {
                            model: root.model.triggerCaps
                            delegate: NotchKeycap {
                                required property string modelData
                                text: modelData
                            }
                        }
                        Text {
                            height: 20
                            verticalAlignment: Text.AlignVCenter
                            text: "to dictate."
                            textFormat: Text.PlainText
                            color: root.secondary
                            font.pixelSize: 12
                        }
                    }
                    Rectangle {
                        Layout.fillWidth: true
                        implicitHeight: 66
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
                            accessibleName: "What should it do?"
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

            ColumnLayout {
                visible: model.targets.length > 0
                Layout.fillWidth: true
                spacing: 6
                Text {
                    text: "Send to · running apps first"
                    textFormat: Text.PlainText
                    color: root.secondary
                    font.pixelSize: 12
                }
                Flow {
                    Layout.fillWidth: true
                    spacing: 6
                    Repeater {
                        model: root.model.targets
                        delegate: NotchChip {
                            id: target
                            required property var modelData
                            required property int index
                            objectName: "target-" + modelData.name
                            text: modelData.name
                            hover: index === root.model.targetIndex || pick.containsMouse
                            border.color: index === root.model.targetIndex ? root.tint : root.border
                            Accessible.role: Accessible.RadioButton
                            Accessible.name: modelData.name
                            Accessible.checked: index === root.model.targetIndex
                            MouseArea {
                                id: pick
                                anchors.fill: parent
                                hoverEnabled: true
                                onClicked: root.model.targetIndex = target.index
                            }
                        }
                    }
                }
            }

            RowLayout {
                Layout.fillWidth: true
                spacing: 8
                Item {
                    objectName: "sendRightAway"
                    visible: model.targets.length > 0
                    implicitWidth: sendsRow.implicitWidth
                    implicitHeight: 22
                    Accessible.role: Accessible.CheckBox
                    Accessible.name: "Send right away"
                    Accessible.checked: model.sends
                    RowLayout {
                        id: sendsRow
                        anchors.verticalCenter: parent.verticalCenter
                        spacing: 6
                        Rectangle {
                            implicitWidth: 16
                            implicitHeight: 16
                            radius: 4
                            color: model.sends ? root.tint : root.field
                            border.color: model.sends ? root.tint : root.border
                            StrokeSymbol {
                                anchors.centerIn: parent
                                visible: model.sends
                                width: 10
                                height: 10
                                name: "checkmark"
                                color: "white"
                                pointSize: 10
                            }
                        }
                        Text {
                            text: "Send right away"
                            textFormat: Text.PlainText
                            color: root.body
                            font.pixelSize: 12
                        }
                    }
                    MouseArea {
                        anchors.fill: parent
                        onClicked: model.sends = !model.sends
                    }
                }
                Item { Layout.fillWidth: true; Layout.minimumWidth: 8 }
                NotchButton {
                    objectName: "cancel"
                    visible: model.targets.length === 0
                    kind: "panel"
                    text: "Cancel"
                    onClicked: service.closePanel()
                }
                NotchButton {
                    objectName: "send"
                    kind: "primary"
                    text: model.buttonTitle
                    help: model.sendKeys
                    enabled: model.targetIndex >= 0
                    onClicked: service.sendFromPanel()
                }
                NotchKeycap {
                    text: model.sendKeys
                }
            }

            Text {
                objectName: "hint"
                visible: text.length > 0
                Layout.fillWidth: true
                wrapMode: Text.Wrap
                text: model.hint
                textFormat: Text.PlainText
                color: root.secondary
                font.pixelSize: 12
            }
        }
    }
}
