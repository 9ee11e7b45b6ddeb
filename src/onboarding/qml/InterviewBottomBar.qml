import QtQuick
import QtQuick.Layouts
import Vimsel.Onboarding

// Under the conversation: the done line, the held keys, the thinking line
// or the answer bar, whichever the interview is at.
Item {
    id: bar
    required property InterviewPageModel model
    required property Interview interview
    width: 688
    height: 52

    Rectangle {
        objectName: "doneBar"
        visible: bar.model.bottom === "done"
        anchors.fill: parent
        radius: 14
        color: "#DDF5EA"
        Row {
            anchors.left: parent.left
            anchors.leftMargin: 14
            anchors.verticalCenter: parent.verticalCenter
            spacing: 10
            WelcomeCheck {
                anchors.verticalCenter: parent.verticalCenter
                size: 22
            }
            Text {
                anchors.verticalCenter: parent.verticalCenter
                text: "Thanks for the chat. Continue when you're ready."
                textFormat: Text.PlainText
                font.pixelSize: 14
                font.weight: Font.DemiBold
                color: "#0F2E1D"
            }
        }
    }
    Rectangle {
        objectName: "heldBar"
        visible: bar.model.bottom === "talking"
        anchors.fill: parent
        radius: 14
        color: WelcomeLook.dark ? "#3A2016" : "#FFE8DC"
        RowLayout {
            anchors.fill: parent
            anchors.leftMargin: 14
            anchors.rightMargin: 14
            spacing: 8
            Repeater {
                model: bar.model.keyCaps
                WelcomeKbd {
                    required property string modelData
                    symbol: modelData
                }
            }
            Text {
                text: "held. Let go when you're done."
                textFormat: Text.PlainText
                font.pixelSize: 13
                font.weight: Font.DemiBold
                color: WelcomeLook.dark ? "#FF9A66" : "#B83A06"
            }
            Item {
                Layout.fillWidth: true
                Layout.minimumWidth: 8
            }
            Text {
                text: "Your words also show in the island at the top."
                textFormat: Text.PlainText
                font.pixelSize: 12
                font.weight: Font.Medium
                color: WelcomeLook.dark ? "#C9C9D4" : "#3F3F49"
            }
        }
    }
    Rectangle {
        objectName: "thinkingBar"
        visible: bar.model.bottom === "thinking"
        anchors.fill: parent
        radius: 14
        color: WelcomeLook.dark ? "#1E1E26" : "#F4F4EF"
        border.width: 1
        border.color: WelcomeLook.dark ? "#2E2E38" : "#E7E7E1"
        Text {
            anchors.left: parent.left
            anchors.leftMargin: 14
            anchors.verticalCenter: parent.verticalCenter
            text: "Thinking about what to ask next."
            textFormat: Text.PlainText
            font.pixelSize: 13
            color: WelcomeLook.dark ? "#B9B9C6" : "#5B5B66"
        }
    }
    Rectangle {
        objectName: "answerBar"
        visible: bar.model.bottom === "answer"
        anchors.fill: parent
        radius: 14
        color: WelcomeLook.dark ? "#26262F" : "#FFFFFF"
        border.width: 1
        border.color: WelcomeLook.dark ? "#3A3A46" : "#E1E1DA"
        RowLayout {
            anchors.fill: parent
            anchors.leftMargin: 10
            anchors.rightMargin: 10
            spacing: 8
            Row {
                objectName: "holdHint"
                visible: bar.model.holdHintShown
                spacing: 5
                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    text: "Hold"
                    textFormat: Text.PlainText
                    font.pixelSize: 13
                    color: WelcomeLook.dark ? "#C9C9D4" : "#3F3F49"
                }
                Repeater {
                    model: bar.model.keyCaps
                    WelcomeKbd {
                        required property string modelData
                        anchors.verticalCenter: parent.verticalCenter
                        symbol: modelData
                    }
                }
                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    text: "or type"
                    textFormat: Text.PlainText
                    font.pixelSize: 13
                    color: WelcomeLook.dark ? "#C9C9D4" : "#3F3F49"
                }
            }
            WelcomeField {
                objectName: "answerField"
                Layout.fillWidth: true
                fieldHeight: 34
                enabled: bar.model.fieldEnabled
                opacity: enabled ? 1 : 0.5
                text: bar.interview ? bar.interview.typed : ""
                placeholder: "Type your answer"
                accessibleName: "Your answer"
                onEdited: text => {
                    if (bar.interview)
                        bar.interview.typed = text
                }
                onAccepted: bar.model.send()
            }
            WelcomeButton {
                objectName: "send"
                text: "Send"
                enabled: bar.model.sendEnabled
                onClicked: bar.model.send()
            }
        }
    }
}
