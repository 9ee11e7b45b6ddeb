import QtQuick
import Vimsel.Onboarding

// One mark per step: the current step's capsule, checks for done steps,
// dashed rings for the steps passed, dots for those ahead.
Row {
    id: progress
    property var marks: []
    property string label
    spacing: 6
    Accessible.role: Accessible.StaticText
    Accessible.name: label

    Repeater {
        model: progress.marks
        Item {
            id: slot
            required property var modelData
            objectName: "mark_" + modelData.kind
            width: modelData.kind === "current" ? shown.width : 20
            height: 22
            Behavior on width { SpringAnimation { spring: 8; damping: 1 } }

            // Only the mark of the slot's kind is made.
            Loader {
                id: shown
                anchors.centerIn: parent
                sourceComponent: ({"current": capsule, "done": check, "passed": ring, "ahead": dot})[slot.modelData.kind]
                                 ?? null
            }
            Component {
                id: capsule
                Rectangle {
                    width: capsuleText.implicitWidth + 20
                    height: 22
                    radius: 11
                    color: WelcomeLook.accentWash
                    Text {
                        id: capsuleText
                        anchors.centerIn: parent
                        text: slot.modelData.text
                        textFormat: Text.PlainText
                        font.pixelSize: 11
                        font.weight: Font.Bold
                        color: WelcomeLook.accentText
                    }
                }
            }
            Component {
                id: check
                WelcomeCheck {
                    size: 20
                }
            }
            Component {
                id: ring
                Canvas {
                    width: 20
                    height: 20
                    property color ring: WelcomeLook.grey
                    onRingChanged: requestPaint()
                    onPaint: {
                        const ctx = getContext("2d")
                        ctx.reset()
                        ctx.strokeStyle = ring
                        ctx.lineWidth = 1.5
                        ctx.setLineDash([3 / 1.5, 2.4 / 1.5])
                        ctx.beginPath()
                        ctx.arc(10, 10, 9.25, 0, 2 * Math.PI)
                        ctx.stroke()
                    }
                }
            }
            Component {
                id: dot
                Rectangle {
                    width: 8
                    height: 8
                    radius: 4
                    color: WelcomeLook.strongLine
                }
            }
        }
    }
}
