import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Vimsel.Kit
import Vimsel.Results

// The day's ideas under the notch: one row per suggestion, each to start
// as a job, put off for today or declined for two weeks.
Item {
    id: root
    required property SuggestionOfferCard model
    // The open row menu needs room below the card: a pop-up cannot leave
    // its window.
    property real menuRoom: 0

    implicitWidth: root.model.hasItems ? 420 : 1
    implicitHeight: root.model.hasItems ? card.implicitHeight + menuRoom : 1

    NotchCard {
        id: card
        visible: root.model.hasItems
        cardWidth: 420
        spacing: 10
        mark: ({ kind: "state" })
        kind: root.model.kindText
        kindColor: NotchKit.sky
        trailing: root.model.counter
        closable: true
        closeLabel: "Close all ideas"
        onCloseClicked: root.model.close()

        NotchCardTitle {
            objectName: "title"
            Layout.fillWidth: true
            text: root.model.title
            lines: 1
        }

        // In a positioner: a Qt 6.4 layout moved before its polish reads freed delegates.
        Column {
            spacing: card.spacing
            Layout.fillWidth: true
            Repeater {
                model: root.model.rows
                delegate: Rectangle {
                    id: row
                    required property var modelData
                    readonly property bool started: modelData.form === "started"
                    readonly property bool problem: modelData.form === "problem"
                    objectName: "row-" + modelData.form
                    width: parent ? parent.width : 0
                    implicitHeight: content.implicitHeight + 20
                    radius: 12
                    color: started ? "transparent" : NotchKit.raisedFill
                    border.color: NotchKit.edge
                    border.width: started ? 1 : 0

                    RowLayout {
                        id: content
                        anchors.fill: parent
                        anchors.topMargin: 10
                        anchors.bottomMargin: 10
                        anchors.leftMargin: 12
                        anchors.rightMargin: row.started ? 12 : 10
                        spacing: 10

                        JobDialGlyph {
                            visible: row.started
                            done: 0
                            steps: 3
                            failed: false
                            ticks: true
                            Layout.preferredWidth: 20
                            Layout.preferredHeight: 18
                            Layout.alignment: Qt.AlignVCenter
                        }
                        RowLayout {
                            visible: row.started
                            Layout.fillWidth: true
                            Layout.alignment: Qt.AlignVCenter
                            spacing: 0
                            Text {
                                text: "Started: "
                                textFormat: Text.PlainText
                                color: NotchKit.white
                                font.pixelSize: 13
                                font.weight: Font.DemiBold
                            }
                            Text {
                                objectName: "startedTitle"
                                Layout.fillWidth: true
                                text: row.modelData.title
                                textFormat: Text.PlainText
                                color: NotchKit.white
                                font.pixelSize: 13
                                maximumLineCount: 1
                                elide: Text.ElideRight
                            }
                        }
                        ColumnLayout {
                            visible: !row.started
                            Layout.fillWidth: true
                            Layout.alignment: Qt.AlignTop
                            spacing: 2
                            Text {
                                objectName: "rowTitle"
                                Layout.fillWidth: true
                                text: row.modelData.title
                                textFormat: Text.PlainText
                                color: NotchKit.white
                                font.pixelSize: 13
                                font.weight: Font.DemiBold
                                wrapMode: Text.Wrap
                                maximumLineCount: 2
                                elide: Text.ElideRight
                            }
                            Text {
                                objectName: "rowWhy"
                                visible: !row.problem
                                Layout.fillWidth: true
                                text: row.modelData.why
                                textFormat: Text.PlainText
                                color: NotchKit.softText
                                font.pixelSize: 12
                                wrapMode: Text.Wrap
                                maximumLineCount: 2
                                elide: Text.ElideRight
                            }
                            NotchCardProblem {
                                objectName: "rowProblem"
                                visible: row.problem
                                Layout.fillWidth: true
                                text: row.modelData.problem
                                size: 12
                            }
                        }
                        Rectangle {
                            objectName: "options"
                            visible: !row.started && !row.problem
                            Layout.preferredWidth: 32
                            Layout.preferredHeight: 32
                            Layout.alignment: Qt.AlignTop
                            radius: 10
                            color: "transparent"
                            border.color: NotchKit.edge
                            border.width: 1
                            Accessible.role: Accessible.ButtonMenu
                            Accessible.name: row.modelData.optionsLabel
                            Accessible.onPressAction: menu.open()
                            Text {
                                anchors.centerIn: parent
                                text: "\u2026"
                                color: NotchKit.white
                                font.pixelSize: 12
                                font.weight: Font.DemiBold
                                Accessible.ignored: true
                            }
                            MouseArea {
                                anchors.fill: parent
                                cursorShape: Qt.PointingHandCursor
                                onClicked: menu.open()
                            }
                            Menu {
                                id: menu
                                objectName: "optionsMenu"
                                y: parent.height + 4
                                // As wide as its longest entry: no entry is cut.
                                width: {
                                    let widest = implicitWidth
                                    for (let i = 0; i < count; ++i)
                                        widest = Math.max(widest, itemAt(i).implicitWidth + leftPadding + rightPadding)
                                    return widest
                                }
                                onOpened: root.menuRoom = Math.max(0, row.mapToItem(root, 0, 0).y + row.height
                                                                      + height + 8 - card.implicitHeight)
                                onClosed: root.menuRoom = 0
                                MenuItem {
                                    text: "Not now (today)"
                                    onTriggered: root.model.dismiss(row.modelData.id, false)
                                }
                                MenuItem {
                                    text: "Don't suggest this again (14 days)"
                                    onTriggered: root.model.dismiss(row.modelData.id, true)
                                }
                            }
                        }
                        NotchButton {
                            objectName: row.problem ? "tryAgain" : "doIt"
                            visible: !row.started
                            Layout.alignment: Qt.AlignTop
                            kind: "panel"
                            text: row.problem ? "Try again" : "Do it"
                            onClicked: root.model.accept(row.modelData.id)
                        }
                    }

                }
            }
        }

        NotchLifeLine {
            objectName: "lifeLine"
            visible: root.model.life !== null
            Layout.fillWidth: true
            life: root.model.life
            tint: NotchKit.mutedText
        }
    }
}
