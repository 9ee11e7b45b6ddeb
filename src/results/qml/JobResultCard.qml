import QtQuick
import QtQuick.Layouts
import Vimsel.Kit
import Vimsel.Results

// The full card of a finished job, or of the jobs a restart interrupted.
NotchCard {
    id: card
    property JobResultCardLook look
    // Every binding below reads the look only while there is one.
    readonly property bool ready: look !== null
    readonly property bool single: ready && !look.interrupted
    readonly property bool grouped: ready && look.interrupted

    mark: look ? look.mark : ({ kind: "state" })
    kind: look ? look.kind : ""
    kindColor: look ? look.kindColor : NotchKit.sky
    trailing: look ? look.trailing : ""
    spacing: 12
    closable: true
    closeLabel: look && look.interrupted ? "Put these away" : "Put this away"
    accessory: look && look.showsPill ? pill : null
    onCloseClicked: if (look) look.putAway()

    Component {
        id: pill
        PositionPill {
            text: card.ready ? card.look.pillText : ""
            onStep: (delta) => card.look.stepBy(delta)
        }
    }

    // One job: the headline row, the figures, then the answers or the buttons.
    RowLayout {
        visible: card.single
        Layout.fillWidth: true
        spacing: 14
        ColumnLayout {
            Layout.fillWidth: true
            Layout.alignment: Qt.AlignTop
            spacing: 4
            NotchCardSmall {
                objectName: "meta"
                text: card.ready ? card.look.metaLine : ""
                size: 12
            }
            NotchCardTitle {
                objectName: "headline"
                text: card.ready ? card.look.headline : ""
                lines: 3
            }
            NotchCardText {
                objectName: "detail"
                visible: text.length > 0
                text: card.ready ? card.look.detailLine : ""
                lines: 2
            }
        }
        ResultThumbnail {
            objectName: "thumbnail"
            visible: card.ready && card.look.showsThumbnail
            look: card.look
            side: 52
            radius: 9
            Layout.alignment: Qt.AlignTop
        }
    }
    ResultFigures {
        objectName: "figures"
        visible: card.single && card.look.figures.length > 0
        figures: card.ready ? card.look.figures : []
    }
    ColumnLayout {
        objectName: "answers"
        visible: card.single && card.look.answers.length > 0
        Layout.fillWidth: true
        spacing: 12
        NotchFlow {
            spacing: 8
            Layout.fillWidth: true
            Layout.preferredHeight: implicitHeight
            Repeater {
                model: card.ready ? card.look.answers : []
                NotchButton {
                    required property string modelData
                    objectName: "answer:" + modelData
                    kind: "panel"
                    text: modelData
                    onClicked: card.look.sendAnswer(modelData)
                }
            }
        }
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 10
            Rectangle {
                Layout.fillWidth: true
                implicitHeight: 1
                color: NotchKit.edge
            }
            RowLayout {
                Layout.alignment: Qt.AlignHCenter
                spacing: 8
                NotchCardSmall {
                    Layout.fillWidth: false
                    text: "Tapping an answer sends it and puts this away."
                    size: 12
                }
                NotchButton {
                    objectName: "button:Reply"
                    kind: "panel"
                    text: "Reply"
                    onClicked: card.look.act("reply")
                }
            }
        }
    }
    ResultButtons {
        objectName: "actions"
        visible: card.single && card.look.answers.length === 0
        look: card.look
    }

    // The interrupted jobs: one row each to tick, then Not now and Run.
    NotchCardTitle {
        visible: card.grouped
        text: card.ready ? card.look.groupTitle : ""
        lines: 2
    }
    NotchCardInset {
        visible: card.grouped
        spacing: 8
        // In a positioner: a Qt 6.4 layout moved before its polish reads freed delegates.
        Column {
            spacing: 8
            Layout.fillWidth: true
            Repeater {
                model: card.grouped ? card.look.rows : []
                Item {
                    id: row
                    required property var modelData
                    width: parent ? parent.width : 0
                    implicitHeight: rowLine.implicitHeight
                    Accessible.role: Accessible.CheckBox
                    Accessible.name: modelData.text
                    Accessible.checked: modelData.ticked
                    RowLayout {
                        id: rowLine
                        anchors.left: parent.left
                        anchors.right: parent.right
                        spacing: 10
                        TickBox {
                            on: row.modelData.ticked
                        }
                        Text {
                            text: row.modelData.text
                            textFormat: Text.PlainText
                            color: NotchKit.softText
                            font.pixelSize: 13
                            elide: Text.ElideRight
                            maximumLineCount: 1
                            Layout.fillWidth: true
                        }
                    }
                    MouseArea {
                        objectName: "row:" + row.modelData.id
                        anchors.fill: parent
                        onClicked: card.look.toggle(row.modelData.id)
                    }
                }
            }
        }
    }
    NotchCardActions {
        visible: card.grouped
        NotchButton {
            objectName: "button:Not now"
            kind: "panel"
            text: "Not now"
            onClicked: card.look.putAway()
        }
        NotchButton {
            objectName: "button:Run"
            kind: "primary"
            text: card.ready ? card.look.runTitle : ""
            enabled: card.ready && card.look.canRun
            onClicked: card.look.runChosen()
        }
    }
}
