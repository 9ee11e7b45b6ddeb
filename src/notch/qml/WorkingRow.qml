import QtQuick
import QtQuick.Layouts
import Vimsel.Kit
import Vimsel.Notch

// One running job: its mark, title and progress, then its checklist when
// open, or its stop confirmation.
Rectangle {
    id: row
    required property var job
    required property HomeView view
    required property real rowWidth
    readonly property bool opened: job.open && job.lines.length > 0

    implicitWidth: rowWidth
    implicitHeight: (job.stopping ? confirm.implicitHeight : content.implicitHeight) + 2 * pad
    readonly property real pad: job.stopping ? 12 : opened ? 10 : 8
    radius: 14
    color: NotchKit.cardFill
    border.color: NotchKit.edge
    border.width: 1

    Accessible.role: Accessible.Button
    Accessible.name: row.job.title
    Accessible.onPressAction: row.view.openRow(row.job.id)

    MouseArea {
        anchors.fill: parent
        hoverEnabled: true
        onEntered: row.view.hoverRow(row.job.id, true)
        onExited: row.view.hoverRow(row.job.id, false)
        onClicked: row.view.openRow(row.job.id)
    }

    ColumnLayout {
        id: content
        visible: !row.job.stopping
        x: 12
        y: row.pad
        width: row.rowWidth - 24
        spacing: row.opened ? 8 : 7

        RowLayout {
            spacing: 8
            Layout.fillWidth: true
            StrokeSymbol {
                name: "mark"
                color: "white"
                Layout.preferredWidth: 18
                Layout.preferredHeight: 16
            }
            Text {
                text: row.job.title
                textFormat: Text.PlainText
                color: NotchKit.white
                font.pixelSize: 13
                font.weight: Font.DemiBold
                elide: Text.ElideRight
                maximumLineCount: 1
                Layout.fillWidth: true
            }
            Text {
                visible: row.job.count !== ""
                text: row.job.count
                color: NotchKit.mutedText
                font.pixelSize: 12
            }
            NotchButton {
                kind: "panel"
                text: "Stop"
                help: "Stop this job"
                Accessible.name: row.job.stopLabel
                onClicked: row.view.toggleStop(row.job.id)
            }
        }
        ColumnLayout {
            visible: row.opened
            spacing: 5
            Layout.leftMargin: 3
            // In a positioner: a Qt 6.4 layout moved before its polish reads freed delegates.
            Column {
                spacing: 5
                Repeater {
                    model: row.opened ? row.job.lines : []
                    RowLayout {
                        required property var modelData
                        spacing: 9
                        StepMark {
                            visible: modelData.kind !== "more"
                            state: modelData.state
                            Layout.preferredWidth: 14
                            Layout.preferredHeight: 14
                        }
                        Text {
                            visible: modelData.kind === "more"
                            text: "+"
                            color: NotchKit.mutedText
                            font.pixelSize: 12
                            horizontalAlignment: Text.AlignHCenter
                            Layout.preferredWidth: 14
                        }
                        Text {
                            text: modelData.text
                            textFormat: Text.PlainText
                            font.pixelSize: 12
                            font.weight: modelData.state === "in_progress" && modelData.kind === "step"
                                         ? Font.DemiBold : Font.Normal
                            color: modelData.state === "in_progress" && modelData.kind === "step"
                                   ? NotchKit.white : NotchKit.mutedText
                            elide: Text.ElideRight
                            maximumLineCount: 1
                            Layout.maximumWidth: row.rowWidth - 60
                        }
                    }
                }
            }
            Text {
                text: "Open page \u203a"
                color: NotchKit.sky
                font.pixelSize: 12
                font.weight: Font.DemiBold
                Accessible.ignored: true
            }
        }
        RowLayout {
            visible: !row.opened && row.job.current.text !== undefined
            spacing: 9
            Layout.leftMargin: 3
            StepMark {
                state: "in_progress"
                Layout.preferredWidth: 14
                Layout.preferredHeight: 14
            }
            Text {
                text: row.job.current.text || ""
                textFormat: Text.PlainText
                color: NotchKit.white
                font.pixelSize: 12
                font.weight: Font.DemiBold
                elide: Text.ElideRight
                maximumLineCount: 1
                Layout.maximumWidth: row.rowWidth - 60
            }
        }
        Text {
            visible: !row.opened && row.job.current.text === undefined
            text: row.job.line
            textFormat: Text.PlainText
            color: NotchKit.softText
            font.pixelSize: 12
            elide: Text.ElideRight
            maximumLineCount: 1
            Layout.leftMargin: 3
            Layout.maximumWidth: row.rowWidth - 30
        }
    }

    ColumnLayout {
        id: confirm
        visible: row.job.stopping
        x: 12
        y: 12
        width: row.rowWidth - 24
        spacing: 10
        Text {
            text: row.job.stopQuestion
            textFormat: Text.PlainText
            color: NotchKit.white
            font.pixelSize: 13
            font.weight: Font.DemiBold
            elide: Text.ElideRight
            maximumLineCount: 1
            Layout.maximumWidth: row.rowWidth - 24
        }
        WrapText {
            lineWidth: row.rowWidth - 24
            text: "What it has made so far stays in its folder. A stopped job leaves no result card; it waits in Earlier."
            color: NotchKit.softText
            lineHeight: 1.15
        }
        RowLayout {
            spacing: 8
            Layout.fillWidth: true
            Item { Layout.fillWidth: true }
            NotchButton {
                kind: "panel"
                text: "Keep going"
                onClicked: row.view.toggleStop(row.job.id)
            }
            NotchButton {
                kind: "primary"
                text: "Stop the job"
                onClicked: row.view.confirmStop(row.job.id)
            }
        }
    }
}
