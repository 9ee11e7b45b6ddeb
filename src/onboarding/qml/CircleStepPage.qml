import QtQuick
import Vimsel.Onboarding

// The circle-and-ask practice: the gesture acted out, the keys to hold,
// and the wait for a ring drawn, a question asked and its answer.
Item {
    id: page
    property WelcomeFlow flow
    readonly property CircleStep model: flow ? flow.makePageModel(page) : null

    Column {
        anchors.horizontalCenter: parent.horizontalCenter
        y: 4
        width: parent.width - 112
        spacing: 14
        StepHead {
            anchors.horizontalCenter: parent.horizontalCenter
            width: parent.width
            eyebrow: "Point"
            title: "Circle anything, ask about it."
            line: "Hold the keys, press the mouse and drag a ring around something on your screen, and ask about it. Like this:"
            lineWidth: 500
        }
        Row {
            anchors.horizontalCenter: parent.horizontalCenter
            topPadding: 4
            spacing: 16
            RingStage {}
            ButterStage {
                padding: 17
                Column {
                    width: 264
                    height: 158
                    spacing: 12
                    Row {
                        spacing: 10
                        Text {
                            anchors.verticalCenter: parent.verticalCenter
                            text: "Hold"
                            textFormat: Text.PlainText
                            font.pixelSize: 16
                            font.weight: Font.DemiBold
                            color: WelcomeLook.fixedInk
                        }
                        Repeater {
                            objectName: "stageKeys"
                            model: page.model ? page.model.keyCaps : []
                            NamedStageKey {
                                required property string modelData
                                anchors.verticalCenter: parent.verticalCenter
                                spacing: 4
                                symbol: modelData
                            }
                        }
                    }
                    Row {
                        spacing: 10
                        Text {
                            anchors.verticalCenter: parent.verticalCenter
                            text: "then"
                            textFormat: Text.PlainText
                            font.pixelSize: 16
                            font.weight: Font.DemiBold
                            color: WelcomeLook.fixedInk
                        }
                        Column {
                            anchors.verticalCenter: parent.verticalCenter
                            spacing: 4
                            Item {
                                width: 72
                                height: 44
                                RingGlyph {
                                    anchors.centerIn: parent
                                    width: 26
                                    height: 26
                                }
                                CornerShape {
                                    anchors.fill: parent
                                    fill: "transparent"
                                    topLeft: 12; topRight: 12; bottomRight: 12; bottomLeft: 12
                                    stroke: "#7A5B00"
                                    strokeWidth: 1.5
                                    dashed: true
                                }
                            }
                            Text {
                                anchors.horizontalCenter: parent.horizontalCenter
                                text: "drag a ring"
                                textFormat: Text.PlainText
                                font.pixelSize: 11
                                color: "#5A4A10"
                            }
                        }
                        Text {
                            anchors.verticalCenter: parent.verticalCenter
                            text: "and ask"
                            textFormat: Text.PlainText
                            font.pixelSize: 16
                            font.weight: Font.DemiBold
                            color: WelcomeLook.fixedInk
                        }
                    }
                }
            }
        }
        DoneLine {
            objectName: "doneLine"
            visible: page.model && page.model.status === "done"
            anchors.horizontalCenter: parent.horizontalCenter
            text: "Just what you circled, nothing else."
        }
        HeldLine {
            objectName: "heldLine"
            visible: page.model && page.model.status === "held"
            anchors.horizontalCenter: parent.horizontalCenter
            caps: page.model ? page.model.keyCaps : []
            text: "held. Ring it, ask, then let go."
        }
        WaitingLine {
            objectName: "waitingLine"
            visible: !page.model || page.model.status === "waiting"
            anchors.horizontalCenter: parent.horizontalCenter
            text: "Waiting for you\u2026"
        }
    }
}
