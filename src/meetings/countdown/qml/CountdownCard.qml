import QtQuick
import QtQuick.Layouts
import Vimsel.Kit
import Vimsel.Meetings

// The countdown before a calendar meeting, a notch card of the kit. Draws
// what its model says; clicks go back to the model.
Item {
    id: root
    required property CalendarCountdown model

    implicitWidth: root.model.showing ? card.implicitWidth : 1
    implicitHeight: root.model.showing ? card.implicitHeight : 1

    NotchCard {
        id: card
        visible: root.model.showing
        mark: ({ kind: "state", state: root.model.urgent ? "control" : "idle" })
        kind: root.model.kind
        kindColor: root.model.kindColor
        trailing: root.model.timeRange
        cardWidth: 400
        spacing: 12
        closable: true
        closeLabel: root.model.closeLabel
        onCloseClicked: root.model.hide()

        RowLayout {
            Layout.fillWidth: true
            spacing: 16
            ColumnLayout {
                Layout.fillWidth: true
                Layout.alignment: Qt.AlignBottom
                spacing: 4
                NotchCardTitle {
                    objectName: "headline"
                    text: root.model.headline
                    lines: 2
                }
                NotchCardText {
                    id: detail
                    objectName: "detail"
                    text: root.model.detail
                    lines: 2
                    color: root.model.detailColor
                    // Two lines are always reserved.
                    Layout.minimumHeight: detail.lineHeight * 2
                }
            }
            Text {
                objectName: "countdown"
                visible: root.model.showsCountdown
                Layout.alignment: Qt.AlignBottom
                text: root.model.countdown
                textFormat: Text.PlainText
                color: root.model.countdownColor
                font.family: NotchKit.titleFamily
                font.pixelSize: 34
                font.bold: true
                Accessible.name: root.model.countdownLabel
            }
        }
        Item {
            objectName: "bar"
            Layout.fillWidth: true
            implicitHeight: 6
            Accessible.ignored: true
            Rectangle {
                anchors.fill: parent
                radius: 3
                color: root.model.barTrack(NotchKit.dark)
            }
            Rectangle {
                objectName: "barFill"
                height: parent.height
                width: parent.width * root.model.barFraction
                radius: 3
                color: root.model.barFill
                Behavior on width {
                    enabled: !NotchKit.reduceMotion
                    NumberAnimation { duration: 1000; easing.type: Easing.Linear }
                }
            }
        }
        NotchCardActions {
            NotchButton {
                objectName: "notes"
                kind: root.model.notesKind
                text: "Take notes"
                help: root.model.notesHelp
                onClicked: root.model.takeNotes()
            }
            NotchButton {
                objectName: "join"
                visible: root.model.showsJoin
                kind: "primary"
                text: "Join call"
                onClicked: root.model.join()
            }
        }
    }
}
