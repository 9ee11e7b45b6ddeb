import QtQuick
import Vimsel.Onboarding

// The first practice step: Screen Recording, the Talk gesture, and the
// wait for a first spoken question and its answer.
Item {
    id: page
    property WelcomeFlow flow

    HelpStepModel {
        id: model
        objectName: "model"
        flow: page.flow
    }
    Component.onCompleted: model.appeared()

    Column {
        anchors.horizontalCenter: parent.horizontalCenter
        y: 4
        width: parent.width - 112
        spacing: 14
        StepHead {
            anchors.horizontalCenter: parent.horizontalCenter
            width: parent.width
            eyebrow: "Talk"
            title: "Here's how I'd help you."
            line: "I see what you see. Hold the keys, ask, and watch your screen."
            lineWidth: 480
        }
        AllowedPill {
            objectName: "screenAllowed"
            visible: model.screen
            anchors.horizontalCenter: parent.horizontalCenter
            text: "Screen Recording allowed"
        }
        RowGroup {
            objectName: "screenRow"
            visible: !model.screen
            anchors.horizontalCenter: parent.horizontalCenter
            width: 600
            PermissionRow {
                symbol: "display"
                title: "Screen Recording"
                why: "So Vimsel can see your screen when you ask about it. Nothing is recorded or kept."
                granted: false
                primary: true
                onAllow: model.requestScreen()
            }
        }
        SkyPill {
            objectName: "pill"
            anchors.horizontalCenter: parent.horizontalCenter
            text: model.pill
        }
        ButterStage {
            anchors.horizontalCenter: parent.horizontalCenter
            padding: 18
            Column {
                width: 520
                spacing: 12
                Row {
                    anchors.horizontalCenter: parent.horizontalCenter
                    spacing: 14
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
                        model: model.keyCaps
                        NamedStageKey {
                            required property string modelData
                            anchors.verticalCenter: parent.verticalCenter
                            symbol: modelData
                        }
                    }
                    Text {
                        anchors.verticalCenter: parent.verticalCenter
                        text: "and say"
                        textFormat: Text.PlainText
                        font.pixelSize: 16
                        font.weight: Font.DemiBold
                        color: WelcomeLook.fixedInk
                    }
                }
                StageQuote {
                    anchors.horizontalCenter: parent.horizontalCenter
                    quote: "show me how you'd help me"
                    size: 22
                }
            }
        }
        DoneLine {
            objectName: "doneLine"
            visible: model.status === "done"
            anchors.horizontalCenter: parent.horizontalCenter
            text: "That's me. Ask about anything you see, any time."
        }
        HeldLine {
            objectName: "heldLine"
            visible: model.status === "held"
            anchors.horizontalCenter: parent.horizontalCenter
            caps: model.keyCaps
            text: "held. Ask, then let go. The window is moving down."
        }
        WaitingLine {
            objectName: "waitingLine"
            visible: model.status === "waiting"
            anchors.horizontalCenter: parent.horizontalCenter
            text: "Waiting for you…"
        }
    }
}
