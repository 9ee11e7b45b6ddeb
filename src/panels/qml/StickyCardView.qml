import QtQuick
import Vimsel.Kit

// One sticky card: a tilted paper note with its rows. Draws what the card
// model says; clicks go back to it.
Item {
    id: root
    required property QtObject card

    readonly property color paper: Qt.rgba(255 / 255, 232 / 255, 138 / 255, 1)
    readonly property color ink: Qt.rgba(22 / 255, 22 / 255, 29 / 255, 1)
    readonly property color muted: Qt.rgba(122 / 255, 91 / 255, 0, 1)
    readonly property color track: Qt.rgba(242 / 255, 227 / 255, 154 / 255, 1)
    readonly property color hover: Qt.rgba(255 / 255, 244 / 255, 194 / 255, 1)
    readonly property color doneText: Qt.rgba(90 / 255, 74 / 255, 16 / 255, 1)
    readonly property color green: Qt.rgba(24 / 255, 112 / 255, 63 / 255, 1)

    implicitWidth: 280 + 48
    implicitHeight: paperNote.height + 48
    visible: card.present

    Rectangle {
        id: paperNote
        x: 24
        y: 24
        width: 280
        height: stack.implicitHeight + 14 + (card.celebrating ? 16 : 12)
        radius: 6
        color: root.paper
        rotation: -1

        // Dragging by the background moves the window.
        MouseArea {
            anchors.fill: parent
            onPressed: card.startMove()
        }

        Column {
            id: stack
            x: 14
            y: 14
            width: parent.width - 28
            spacing: card.celebrating ? 12 : 10

            Row {
                width: parent.width
                spacing: 8
                height: 24

                Canvas {
                    width: 16
                    height: 16
                    anchors.verticalCenter: parent.verticalCenter
                    onPaint: {
                        const c = getContext("2d")
                        const u = Math.min(width, height) / 20
                        c.strokeStyle = root.muted
                        c.lineWidth = 1.6
                        c.lineCap = "round"
                        c.beginPath()
                        c.ellipse(8.5 * u, 3.5 * u, 7 * u, 7 * u)
                        c.stroke()
                        c.beginPath()
                        c.moveTo(9.5 * u, 9.5 * u)
                        c.lineTo(4 * u, 16 * u)
                        c.stroke()
                    }
                }
                Text {
                    width: parent.width - 16 - count.width - (card.celebrating ? 8 * 2 : 48 + 8 * 4)
                    anchors.verticalCenter: parent.verticalCenter
                    text: card.title
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    font.pixelSize: 15
                    font.bold: true
                    font.letterSpacing: -0.15
                    color: root.ink
                }
                Text {
                    id: count
                    anchors.verticalCenter: parent.verticalCenter
                    text: card.countText
                    font.pixelSize: 12
                    font.weight: Font.DemiBold
                    color: root.muted
                }
                StickyButton {
                    objectName: "stickyFold"
                    visible: !card.celebrating
                    color: root.muted
                    symbol: card.collapsed ? "chevron.down" : "chevron.up"
                    label: card.foldHelp
                    onActivated: card.fold()
                }
                StickyButton {
                    objectName: "stickyRemove"
                    visible: !card.celebrating
                    color: root.muted
                    symbol: "xmark"
                    label: "Remove the sticky"
                    onActivated: card.remove()
                }
            }

            Rectangle {
                width: parent.width
                height: 4
                radius: 2
                color: root.track
                Rectangle {
                    width: parent.width * card.progress
                    height: 4
                    radius: 2
                    color: root.ink
                }
            }

            Row {
                visible: card.celebrating
                spacing: 12
                Rectangle {
                    width: 36
                    height: 36
                    radius: 18
                    color: root.green
                    StrokeSymbol {
                        objectName: "stickyDoneMark"
                        anchors.centerIn: parent
                        width: 16
                        height: 16
                        name: "checkmark"
                        pointSize: 16
                        color: "white"
                    }
                }
                Column {
                    spacing: 2
                    Text {
                        text: "All done. Nice work."
                        font.pixelSize: 16
                        font.bold: true
                        color: root.ink
                    }
                    Text {
                        text: "This sticky goes in a moment."
                        font.pixelSize: 12
                        color: root.doneText
                    }
                }
            }

            Column {
                visible: !card.celebrating && !card.collapsed
                width: parent.width
                spacing: 2
                Repeater {
                    model: card.rows
                    delegate: Rectangle {
                        id: row
                        required property var modelData
                        objectName: "stickyRow-" + modelData.text
                        width: stack.width
                        height: label.implicitHeight + 12
                        radius: 6
                        color: area.containsMouse ? root.hover : "transparent"
                        Rectangle {
                            x: 4
                            y: 6
                            width: 18
                            height: 18
                            radius: 9
                            color: row.modelData.done ? root.green : "transparent"
                            border.width: row.modelData.done ? 0 : 1.6
                            border.color: root.muted
                            StrokeSymbol {
                                anchors.centerIn: parent
                                visible: row.modelData.done
                                width: 9
                                height: 9
                                name: "checkmark"
                                pointSize: 9
                                color: "white"
                            }
                        }
                        Text {
                            id: label
                            x: 32
                            y: 6
                            width: parent.width - 36
                            text: row.modelData.text
                            textFormat: Text.PlainText
                            wrapMode: Text.Wrap
                            font.pixelSize: 13
                            font.weight: Font.Medium
                            font.strikeout: row.modelData.done
                            color: row.modelData.done ? root.doneText : root.ink
                        }
                        Accessible.role: Accessible.Button
                        Accessible.name: row.modelData.text
                        Accessible.selected: row.modelData.done
                        Accessible.onPressAction: card.toggle(row.modelData.id)
                        MouseArea {
                            id: area
                            anchors.fill: parent
                            hoverEnabled: true
                            onClicked: card.toggle(row.modelData.id)
                        }
                    }
                }
            }

            Text {
                visible: text.length > 0
                text: card.lifetimeText
                font.pixelSize: 12
                color: root.muted
            }
        }
    }
}
