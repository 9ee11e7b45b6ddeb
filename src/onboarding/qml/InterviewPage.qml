import QtQuick
import QtQuick.Layouts
import Vimsel.Kit
import Vimsel.Onboarding

// The interview step: first the two permissions talking needs, then the
// conversation with the words heard while the Talk keys are held.
Item {
    id: page
    property WelcomeFlow flow
    readonly property Interview interview: flow ? flow.interview : null

    InterviewPageModel {
        id: model
        objectName: "model"
        flow: page.flow
    }
    Component.onCompleted: model.appeared()

    Column {
        anchors.horizontalCenter: parent.horizontalCenter
        spacing: 12
        WelcomeMicroLabel {
            anchors.horizontalCenter: parent.horizontalCenter
            text: "THE INTERVIEW"
            font.pixelSize: 13
            font.letterSpacing: 1.56
        }
        Text {
            anchors.horizontalCenter: parent.horizontalCenter
            topPadding: -4
            text: "I'm curious about you."
            textFormat: Text.PlainText
            font.family: WelcomeLook.brandFamily
            font.pixelSize: 30
            font.weight: Font.ExtraBold
            font.letterSpacing: -0.6
            color: WelcomeLook.ink
        }

        // Setup: the permissions, or typing instead.
        Column {
            objectName: "setupView"
            visible: model.setup
            anchors.horizontalCenter: parent.horizontalCenter
            spacing: 12
            StepLine {
                anchors.horizontalCenter: parent.horizontalCenter
                lineWidth: 480
                text: "Four quick questions, so Vimsel is set up around your work from the first day."
            }
            Row {
                width: 600
                spacing: 18
                WelcomeMark {
                    anchors.verticalCenter: parent.verticalCenter
                    size: 44
                    state: Mark.Speaking
                    accent: true
                }
                VimselBubble {
                    objectName: "setupLine"
                    anchors.verticalCenter: parent.verticalCenter
                    fill: true
                    available: 600 - 44 - 18
                    text: model.setupLine
                    revealed: text.length
                }
            }
            RowGroup {
                objectName: "rows"
                width: 600
                PermissionRow {
                    objectName: "accessibilityRow"
                    symbol: "lock"
                    title: "Accessibility"
                    why: "For the keys you hold to talk and dictate, anywhere on your computer."
                    granted: model.accessibility
                    primary: !model.accessibility
                    onAllow: model.requestAccessibility()
                }
                Hairline {}
                PermissionRow {
                    objectName: "microphoneRow"
                    symbol: "mic"
                    title: "Microphone"
                    why: "So Vimsel can hear your answers and your dictation."
                    granted: model.microphone
                    primary: model.accessibility && !model.microphone
                    onAllow: model.requestMicrophone()
                }
            }
            Text {
                objectName: "microphoneHint"
                visible: model.microphoneHintShown
                anchors.horizontalCenter: parent.horizontalCenter
                width: Math.min(520, implicitWidth)
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                text: "Vimsel hears no microphone yet. Plug one in or turn it on in your sound settings."
                textFormat: Text.PlainText
                font.pixelSize: 12
                color: WelcomeLook.dark ? "#B9B9C6" : "#5B5B66"
            }
            WelcomeLink {
                objectName: "typeInstead"
                anchors.horizontalCenter: parent.horizontalCenter
                text: "Type my answers instead"
                color: WelcomeLook.dark ? "#C9C9D4" : "#3F3F49"
                onClicked: model.typeInstead()
            }
        }

        // The conversation.
        InterviewConversation {
            objectName: "conversation"
            visible: !model.setup
            anchors.horizontalCenter: parent.horizontalCenter
            model: model
            interview: page.interview
        }
    }
}
