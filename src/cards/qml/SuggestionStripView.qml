import QtQuick
import QtQuick.Layouts
import Vimsel.Kit
import Vimsel.Cards

// The follow-up strip: action buttons, questions to ask next, the answer's
// sources and, while it counts down, its life line.
Item {
    id: root
    required property SuggestionStripCard strip
    readonly property color muted: Qt.rgba(185 / 255, 185 / 255, 198 / 255, 1)
    readonly property color chipText: Qt.rgba(201 / 255, 201 / 255, 212 / 255, 1)
    implicitWidth: notchCard.implicitWidth
    implicitHeight: notchCard.implicitHeight

    NotchCard {
        id: notchCard
        objectName: "stripCard"
        mark: ({ kind: "state", state: "idle" })
        kind: "Follow up"
        kindColor: TalkKit.labelCyan
        cardWidth: 400
        spacing: 12
        closable: true
        closeLabel: "Clear"
        onCloseClicked: root.strip.hide()
        accessory: Component {
            Text {
                objectName: "stripTime"
                text: root.strip.timeText
                textFormat: Text.PlainText
                color: root.muted
                font.pixelSize: 11
                maximumLineCount: 1
            }
        }

        NotchFlow {
            objectName: "actions"
            visible: root.strip.actions.length > 0
            spacing: 8
            width: 364
            Layout.preferredWidth: 364
            Repeater {
                model: root.strip.actions
                // A panel button whose value part is muted.
                Rectangle {
                    id: actionButton
                    required property var modelData
                    required property int index
                    readonly property var look: NotchKit.buttonLook("panel")
                    objectName: "action"
                    implicitWidth: actionLabel.implicitWidth + 2 * look.padding
                    implicitHeight: look.height
                    radius: look.radius
                    color: NotchKit.buttonFill("panel", actionMouse.containsMouse, true)
                    border.color: look.border
                    border.width: look.border.a > 0 ? 1 : 0
                    opacity: NotchKit.buttonOpacity(actionMouse.pressed, true)
                    Accessible.role: Accessible.Button
                    Accessible.name: modelData.label + modelData.detail
                    Accessible.onPressAction: root.strip.performAt(actionButton.index)
                    Row {
                        id: actionLabel
                        anchors.centerIn: parent
                        Text {
                            text: actionButton.modelData.label
                            textFormat: Text.PlainText
                            color: actionButton.look.text
                            font.pixelSize: actionButton.look.fontSize
                            font.weight: actionButton.look.weight
                        }
                        Text {
                            objectName: "actionDetail"
                            text: actionButton.modelData.detail
                            textFormat: Text.PlainText
                            color: root.muted
                            font.pixelSize: actionButton.look.fontSize
                            font.weight: actionButton.look.weight
                        }
                    }
                    MouseArea {
                        id: actionMouse
                        anchors.fill: parent
                        hoverEnabled: true
                        onClicked: root.strip.performAt(actionButton.index)
                    }
                }
            }
        }
        ColumnLayout {
            objectName: "askNext"
            visible: root.strip.suggestions.length > 0
            Layout.fillWidth: true
            spacing: 6
            NotchCardSmall {
                text: "Ask next"
                size: 12
                color: root.muted
            }
            NotchFlow {
                spacing: 6
                width: 364
                Layout.preferredWidth: 364
                Repeater {
                    model: root.strip.suggestions
                    NotchButton {
                        required property string modelData
                        required property int index
                        objectName: "askChip"
                        kind: "chip"
                        text: modelData
                        onClicked: root.strip.askAt(index)
                    }
                }
            }
        }
        RowLayout {
            objectName: "sources"
            visible: root.strip.sources.length > 0
            Layout.alignment: Qt.AlignHCenter
            spacing: 6
            Text {
                text: "From"
                color: root.muted
                font.pixelSize: 12
            }
            Repeater {
                model: root.strip.sources
                Rectangle {
                    required property var modelData
                    required property int index
                    implicitWidth: sourceRow.implicitWidth + 20
                    implicitHeight: 24
                    radius: 12
                    color: "transparent"
                    border.width: 1
                    border.color: NotchKit.dark ? Qt.rgba(74 / 255, 74 / 255, 88 / 255, 1)
                                                : Qt.rgba(58 / 255, 58 / 255, 70 / 255, 1)
                    RowLayout {
                        id: sourceRow
                        anchors.centerIn: parent
                        spacing: 6
                        StrokeSymbol {
                            Layout.preferredWidth: 12
                            Layout.preferredHeight: 12
                            name: "globe"
                            color: root.chipText
                            pointSize: 11
                            Accessible.ignored: true
                        }
                        Text {
                            objectName: "sourceChip"
                            text: modelData.chip
                            textFormat: Text.PlainText
                            color: root.chipText
                            font.pixelSize: 12
                            maximumLineCount: 1
                        }
                    }
                    ToolTipArea {
                        anchors.fill: parent
                        text: modelData.title
                        onActivated: root.strip.openAt(index)
                    }
                }
            }
        }
        NotchLifeLine {
            objectName: "lifeLine"
            visible: !root.strip.persistent && root.strip.life !== null
            life: root.strip.life
            tint: root.muted
            Layout.fillWidth: true
        }
    }
}
