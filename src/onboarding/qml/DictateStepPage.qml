import QtQuick
import Vimsel.Onboarding

// The dictation practice: a practice note to dictate into, the key to
// hold and a phrase to say.
Item {
    id: page
    property WelcomeFlow flow
    readonly property DictateStep model: flow ? flow.makePageModel(page) : null

    Column {
        anchors.top: parent.top
        anchors.topMargin: 4
        anchors.horizontalCenter: parent.horizontalCenter
        spacing: 14
        StepHead {
            anchors.horizontalCenter: parent.horizontalCenter
            eyebrow: "Dictation"
            title: "Dictate, word for word."
            line: "Hold the key and talk. Vimsel writes exactly what you said, tidied up, into whatever box your cursor is in. Any app."
            lineWidth: 520
        }
        Row {
            anchors.horizontalCenter: parent.horizontalCenter
            topPadding: 4
            spacing: 16
            Rectangle {
                objectName: "practiceNote"
                width: 360
                height: 168
                radius: 12
                color: WelcomeLook.card
                border.color: WelcomeLook.hairline
                Text {
                    x: 16
                    y: 10
                    text: "Notes"
                    textFormat: Text.PlainText
                    font.pixelSize: 12
                    font.weight: Font.DemiBold
                    color: WelcomeLook.secondaryText
                }
                WelcomePill {
                    anchors.right: parent.right
                    anchors.rightMargin: 12
                    y: 8
                    text: "Practice"
                }
                Item {
                    x: 16
                    y: 38
                    width: parent.width - 32
                    height: 130 - 14
                    Column {
                        visible: page.model && page.model.landedElsewhere && page.model.note === ""
                        width: parent.width
                        spacing: 8
                        Row {
                            spacing: 6
                            Rectangle {
                                anchors.verticalCenter: parent.verticalCenter
                                width: 10; height: 10; radius: 5
                                color: "#4a7dff"
                            }
                            Text {
                                objectName: "insertedIn"
                                text: page.model ? "Inserted in " + page.model.elsewhereApp + ", where your cursor was:" : ""
                                textFormat: Text.PlainText
                                font.pixelSize: 13
                                font.weight: Font.DemiBold
                                color: "#3f3f49"
                            }
                        }
                        Text {
                            width: parent.width
                            text: page.model ? page.model.elsewhereText : ""
                            textFormat: Text.PlainText
                            wrapMode: Text.Wrap
                            maximumLineCount: 3
                            elide: Text.ElideRight
                            font.pixelSize: 14
                            color: "#16161d"
                        }
                    }
                    Flow {
                        visible: !(page.model && page.model.landedElsewhere && page.model.note === "")
                        width: parent.width
                        spacing: 1
                        Text {
                            objectName: "noteText"
                            visible: text !== ""
                            width: Math.min(implicitWidth, parent.width - 4)
                            text: page.model ? page.model.note : ""
                            textFormat: Text.PlainText
                            wrapMode: Text.Wrap
                            maximumLineCount: 4
                            lineHeight: 1.2
                            font.pixelSize: 14
                            color: "#16161d"
                        }
                        BlinkingCaret { caretHeight: 18 }
                    }
                }
            }
            ButterStage {
                padding: 17
                Column {
                    width: 264
                    height: 132
                    spacing: 12
                    Row {
                        spacing: 10
                        Text {
                            anchors.verticalCenter: parent.verticalCenter
                            text: "Hold"
                            textFormat: Text.PlainText
                            font.pixelSize: 16
                            color: WelcomeLook.fixedInk
                        }
                        Column {
                            spacing: 4
                            Row {
                                spacing: 6
                                Repeater {
                                    model: page.model ? page.model.caps : []
                                    delegate: StageKey {
                                        required property string modelData
                                        symbol: modelData
                                        fontSize: 13
                                        minimumWidth: 48
                                        capHeight: 40
                                    }
                                }
                            }
                            Text {
                                text: page.model && page.model.caps.length > 1 ? "your dictation keys" : "your dictation key"
                                textFormat: Text.PlainText
                                font.pixelSize: 11
                                color: "#5a4a10"
                            }
                        }
                        Text {
                            anchors.verticalCenter: parent.verticalCenter
                            text: "and say"
                            textFormat: Text.PlainText
                            font.pixelSize: 16
                            color: WelcomeLook.fixedInk
                        }
                    }
                    StageQuote {
                        width: parent.width
                        quote: "hey vimsel, this is my first dictation"
                        size: 19
                    }
                }
            }
        }
        DoneLine {
            objectName: "dictateDone"
            anchors.horizontalCenter: parent.horizontalCenter
            visible: page.model && page.model.done
            text: page.model && page.model.landedElsewhere && page.model.note === ""
                  ? "That counts. It lands wherever your cursor is."
                  : "Landed. Everywhere you type, it works like this."
        }
        WaitingLine {
            anchors.horizontalCenter: parent.horizontalCenter
            visible: page.model && !page.model.done
            text: "Waiting for you\u2026"
        }
    }
}
