import QtQuick
import QtQuick.Layouts
import Vimsel.Kit
import Vimsel.Jobs

// The job question card: the job and its question, the suggested answers,
// the answer field with Skip and Send, and one status line.
Item {
    id: root
    required property JobQuestionCard card
    readonly property bool waits: card.waiting > 0
    implicitWidth: card.hasItem ? notchCard.implicitWidth : 1
    implicitHeight: card.hasItem ? notchCard.implicitHeight + (waits ? 10 : 0) : 1

    Rectangle {
        objectName: "waitingBackdrop"
        visible: root.card.hasItem && root.waits
        anchors.left: notchCard.left
        anchors.right: notchCard.right
        anchors.leftMargin: 11
        anchors.rightMargin: 11
        y: notchCard.height + 10 - height
        height: 80
        radius: 22
        color: NotchKit.dark ? Qt.rgba(38 / 255, 38 / 255, 47 / 255, 1) : Qt.rgba(22 / 255, 22 / 255, 29 / 255, 1)
        border.color: Qt.rgba(1, 1, 1, 0.08)
        border.width: 1
        opacity: 0.55
        Accessible.ignored: true
    }

    NotchCard {
        id: notchCard
        objectName: "questionCard"
        visible: root.card.hasItem
        mark: ({ kind: "state", state: root.card.listening ? "listening" : "idle" })
        kind: root.card.kindText
        kindColor: NotchKit.sky
        trailing: root.card.trailing
        cardWidth: 460
        spacing: 12

        ColumnLayout {
            Layout.fillWidth: true
            spacing: 4
            NotchCardSmall {
                objectName: "asks"
                text: root.card.asksLine
                size: 13
                color: NotchKit.softText
            }
            NotchCardTitle {
                objectName: "ask"
                text: root.card.ask
            }
            Text {
                objectName: "why"
                visible: text.length > 0
                text: root.card.why
                textFormat: Text.PlainText
                color: NotchKit.mutedText
                font.pixelSize: 12
                lineHeightMode: Text.FixedHeight
                lineHeight: whyMetrics.height + 3
                wrapMode: Text.Wrap
                maximumLineCount: 2
                elide: Text.ElideRight
                Layout.fillWidth: true
                FontMetrics { id: whyMetrics; font.pixelSize: 12 }
            }
        }

        NotchFlow {
            objectName: "choices"
            visible: root.card.choices.length > 0
            spacing: 8
            width: 424
            Layout.preferredWidth: 424
            Repeater {
                model: root.card.choices
                NotchButton {
                    required property string modelData
                    objectName: "choice-" + modelData
                    kind: "panel"
                    text: modelData
                    onClicked: root.card.submit(modelData)
                }
            }
        }

        RowLayout {
            Layout.fillWidth: true
            spacing: 8
            Rectangle {
                objectName: "field"
                Layout.fillWidth: true
                implicitHeight: 32
                radius: 16
                color: NotchKit.raisedFill
                border.color: input.activeFocus ? NotchKit.accent : NotchKit.edge
                border.width: input.activeFocus ? 2 : 1
                LineField {
                    id: input
                    objectName: "answerField"
                    anchors.fill: parent
                    anchors.leftMargin: 14
                    anchors.rightMargin: 14
                    verticalAlignment: TextInput.AlignVCenter
                    color: NotchKit.white
                    selectionColor: NotchKit.accent
                    font.pixelSize: 13
                    clip: true
                    text: root.card.typed
                    placeholder: root.card.placeholder
                    placeholderColor: NotchKit.mutedText
                    accessibleName: "Your answer"
                    onEdited: text => root.card.typed = text
                    onAccepted: root.card.sendTyped()
                }
            }
            NotchButton {
                objectName: "skip"
                kind: "panel"
                text: "Skip"
                help: "The job uses its best judgment and carries on"
                onClicked: root.card.skip()
            }
            NotchButton {
                objectName: "send"
                kind: "primary"
                text: root.card.sendLabel
                enabled: root.card.canSend
                onClicked: root.card.sendTyped()
            }
        }

        NotchCardProblem {
            objectName: "failure"
            visible: root.card.status === "failure"
            text: root.card.statusText
            size: 12
        }
        RowLayout {
            objectName: "voiceHint"
            visible: root.card.status === "voiceHint"
            Layout.fillWidth: true
            spacing: 7
            Row {
                objectName: "waveform"
                spacing: 1.5
                Layout.preferredHeight: 12
                Accessible.ignored: true
                Repeater {
                    model: [5, 10, 12, 7, 4]
                    Rectangle {
                        required property int modelData
                        anchors.verticalCenter: parent.verticalCenter
                        width: 1.5
                        height: modelData
                        radius: 0.75
                        color: NotchKit.sky
                    }
                }
            }
            Text { text: "Or hold"; color: NotchKit.mutedText; font.pixelSize: 12 }
            Repeater {
                model: root.card.caps
                NotchKeycap {
                    required property string modelData
                    text: modelData
                    fill: NotchKit.raisedFill
                }
            }
            Text { text: "and say it"; color: NotchKit.mutedText; font.pixelSize: 12 }
            Item { Layout.fillWidth: true; Layout.minimumWidth: 4 }
            Text {
                objectName: "countdown"
                text: root.card.countdown
                color: NotchKit.mutedText
                font.pixelSize: 12
            }
        }
        Text {
            objectName: "closedNote"
            visible: root.card.status === "closedNote"
            text: root.card.statusText
            textFormat: Text.PlainText
            color: NotchKit.mutedText
            font.pixelSize: 12
        }
    }
}
