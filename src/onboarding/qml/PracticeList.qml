import QtQuick
import Vimsel.Onboarding

// The drive demo's practice window: three list rows the orb types and
// ticks off, and the bubble that ends the run.
PracticeWindow {
    id: list
    required property DriveDemo demo
    title: "Your list"
    tag: "Practice"
    peach: true

    Column {
        width: list.width
        Repeater {
            model: 3
            Column {
                id: row
                required property int index
                readonly property bool pointed: list.demo.pointer === index
                readonly property string typed: list.demo.rows[index] || ""
                width: list.width
                Hairline {
                    visible: row.index > 0
                    width: parent.width
                }
                Rectangle {
                    objectName: "practiceRow" + row.index
                    width: parent.width
                    height: 44
                    color: row.pointed ? "#FFE8DC" : "transparent"
                    Behavior on color { ColorAnimation { duration: 300 } }
                    Row {
                        x: 14
                        anchors.verticalCenter: parent.verticalCenter
                        spacing: 10
                        Item {
                            anchors.verticalCenter: parent.verticalCenter
                            width: 18
                            height: 18
                            WelcomeCheck {
                                objectName: "rowCheck"
                                size: 18
                                visible: list.demo.ticked.indexOf(row.index) >= 0
                            }
                            Rectangle {
                                anchors.fill: parent
                                visible: list.demo.ticked.indexOf(row.index) < 0
                                radius: 9
                                color: "white"
                                border.width: 1.5
                                border.color: "#D9D9D2"
                            }
                        }
                        Row {
                            anchors.verticalCenter: parent.verticalCenter
                            spacing: 1
                            Text {
                                objectName: "rowText"
                                anchors.verticalCenter: parent.verticalCenter
                                text: row.typed !== "" ? row.typed : "New item"
                                textFormat: Text.PlainText
                                font.pixelSize: 13
                                color: row.typed !== "" ? "#16161D" : "#5B5B66"
                            }
                            BlinkingCaret {
                                anchors.verticalCenter: parent.verticalCenter
                                caretHeight: 16
                                visible: row.pointed && row.typed !== ""
                                         && row.typed.length < list.demo.practiceRows[row.index].length
                            }
                        }
                    }
                    OrbDot {
                        anchors.right: parent.right
                        anchors.rightMargin: 14
                        anchors.verticalCenter: parent.verticalCenter
                        readonly property bool shown: row.pointed || (row.index === 2 && list.demo.finished)
                        scale: shown ? 1 : 0.00001
                        opacity: shown ? 1 : 0
                        Behavior on scale { NumberAnimation { duration: 250 } }
                        Behavior on opacity { NumberAnimation { duration: 250 } }
                    }
                }
            }
        }
    }

    DarkBubble {
        objectName: "doneBubble"
        x: 150
        y: 176
        width: 250
        text: "I can do that in any app. Just ask me to."
        transformOrigin: Item.TopLeft
        scale: list.demo.finished ? 1 : 0.9
        opacity: list.demo.finished ? 1 : 0
        Behavior on scale { NumberAnimation { duration: 250 } }
        Behavior on opacity { NumberAnimation { duration: 250 } }
    }
}
