import QtQuick
import Vimsel.Kit
import Vimsel.Onboarding

// The drive practice: a Talk question asked here plays the demo in the
// practice list instead of being answered; nothing outside moves.
Item {
    id: page
    property WelcomeFlow flow
    readonly property DriveDemo demo: flow ? flow.drive : null
    readonly property var keyCaps: flow ? flow.talkKeyCaps() : []
    Component.onCompleted: if (demo) demo.appeared()

    Column {
        anchors.horizontalCenter: parent.horizontalCenter
        y: 4
        width: parent.width - 112
        spacing: 14
        StepHead {
            objectName: "driveHead"
            anchors.horizontalCenter: parent.horizontalCenter
            width: parent.width
            eyebrow: "Agent"
            title: "I can drive your computer too."
            line: page.demo ? page.demo.headLine : ""
            lineWidth: 500
        }
        Row {
            objectName: "driveDone"
            visible: page.demo && page.demo.finished
            anchors.horizontalCenter: parent.horizontalCenter
            spacing: 10
            DoneLine {
                anchors.verticalCenter: parent.verticalCenter
                text: "Done. In a real app it works the same way."
            }
            WelcomeLink {
                objectName: "runAgain"
                anchors.verticalCenter: parent.verticalCenter
                text: "Run it again"
                color: "#B83A06"
                onClicked: page.demo.restart()
            }
        }
        Rectangle {
            objectName: "driveRunning"
            visible: page.demo && page.demo.running && !page.demo.finished
            anchors.horizontalCenter: parent.horizontalCenter
            width: running.implicitWidth + 24
            height: running.implicitHeight + 12
            radius: height / 2
            color: "#FFD9C7"
            Row {
                id: running
                anchors.centerIn: parent
                spacing: 8
                WelcomeMark {
                    anchors.verticalCenter: parent.verticalCenter
                    size: 18
                    state: Mark.Control
                }
                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    text: "I have the mouse. Move yours to take it back."
                    textFormat: Text.PlainText
                    font.pixelSize: 13
                    font.weight: Font.DemiBold
                    color: "#9A3F12"
                }
            }
        }
        WaitingLine {
            objectName: "driveWaiting"
            visible: !page.demo || (!page.demo.running && !page.demo.finished)
            anchors.horizontalCenter: parent.horizontalCenter
            text: "Waiting for you\u2026"
        }
        Row {
            anchors.horizontalCenter: parent.horizontalCenter
            spacing: 16
            PracticeList {
                width: 380
                demo: page.demo
                visible: page.demo !== null
            }
            ButterStage {
                padding: 17
                Column {
                    width: 254
                    height: 136
                    spacing: 12
                    Row {
                        spacing: 8
                        Text {
                            anchors.verticalCenter: parent.verticalCenter
                            text: "Hold"
                            textFormat: Text.PlainText
                            font.pixelSize: 14
                            font.weight: Font.DemiBold
                            color: WelcomeLook.fixedInk
                        }
                        Repeater {
                            model: page.keyCaps
                            SmallKey {
                                required property string modelData
                                anchors.verticalCenter: parent.verticalCenter
                                symbol: modelData
                            }
                        }
                        Text {
                            anchors.verticalCenter: parent.verticalCenter
                            text: "and say"
                            textFormat: Text.PlainText
                            font.pixelSize: 14
                            font.weight: Font.DemiBold
                            color: WelcomeLook.fixedInk
                        }
                    }
                    StageQuote {
                        quote: "drive my computer and make me a list"
                        size: 19
                        width: parent.width
                        wrapMode: Text.Wrap
                    }
                    Text {
                        text: "Nothing outside this window moves."
                        textFormat: Text.PlainText
                        font.pixelSize: 12
                        color: "#5A4A10"
                    }
                }
            }
        }
    }
}
