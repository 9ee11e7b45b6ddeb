import QtQuick
import QtQuick.Layouts
import Vimsel.Kit
import Vimsel.Onboarding

// The interview's conversation: the top line or the permission banner, the
// mark beside the last bubbles and the live words, the bottom bar, the
// saved memory and the status line.
Column {
    id: talk
    required property InterviewPageModel model
    required property Interview interview
    width: 688
    spacing: 12
    bottomPadding: 8

    StepLine {
        objectName: "stepLine"
        visible: talk.model.stepLineShown
        anchors.horizontalCenter: parent.horizontalCenter
        lineWidth: 480
        text: "Four quick questions, so Vimsel is set up around your work from the first day."
    }
    Rectangle {
        objectName: "banner"
        visible: talk.model.bannerShown
        width: 688
        height: 40
        radius: 12
        color: WelcomeLook.dark ? "#1E1E26" : "#F4F4EF"
        border.width: 1
        border.color: WelcomeLook.dark ? "#2E2E38" : "#E7E7E1"
        RowLayout {
            anchors.fill: parent
            anchors.leftMargin: 14
            anchors.rightMargin: 14
            spacing: 8
            StrokeSymbol {
                Layout.preferredWidth: 12
                Layout.preferredHeight: 12
                pointSize: 12
                name: "lock"
                color: WelcomeLook.dark ? "#C9C9D4" : "#3F3F49"
            }
            Text {
                Layout.fillWidth: true
                text: "Typing for now. Talking needs Accessibility and the microphone."
                textFormat: Text.PlainText
                font.pixelSize: 12
                color: WelcomeLook.dark ? "#C9C9D4" : "#3F3F49"
            }
            WelcomeLink {
                objectName: "allowThem"
                text: "Allow them"
                size: 12
                color: WelcomeLook.dark ? "#FF9A66" : "#B83A06"
                onClicked: talk.model.allowMissing()
            }
        }
    }

    RowLayout {
        width: 688
        spacing: 20
        Column {
            Layout.preferredWidth: 100
            Layout.alignment: Qt.AlignBottom
            spacing: 6
            WelcomeMark {
                objectName: "mark"
                anchors.horizontalCenter: parent.horizontalCenter
                size: 72
                accent: true
                state: talk.model.markState
            }
            WelcomeMicroLabel {
                objectName: "markLabel"
                anchors.horizontalCenter: parent.horizontalCenter
                text: talk.model.markLabel
                tint: WelcomeLook.dark ? "#B9B9C6" : "#5B5B66"
            }
        }
        Column {
            id: bubbles
            Layout.fillWidth: true
            Layout.alignment: Qt.AlignBottom
            spacing: 8
            move: Transition {
                SpringAnimation { property: "y"; spring: 6; damping: 1 }
            }
            add: Transition {
                NumberAnimation { property: "opacity"; from: 0; to: 1; duration: 250 }
            }
            Repeater {
                model: talk.interview ? talk.interview.visibleBubbles : []
                Item {
                    required property var modelData
                    width: bubbles.width
                    height: modelData.mine ? mine.height : theirs.height
                    MyBubble {
                        id: mine
                        visible: parent.modelData.mine
                        anchors.right: parent.right
                        available: bubbles.width
                        text: parent.modelData.text
                    }
                    VimselBubble {
                        id: theirs
                        visible: !parent.modelData.mine
                        available: bubbles.width
                        text: parent.modelData.whole
                        revealed: parent.modelData.revealed
                    }
                }
            }
            Item {
                visible: talk.model.talking
                width: bubbles.width
                height: heard.height
                HeardBubble {
                    id: heard
                    objectName: "heard"
                    anchors.right: parent.right
                    available: bubbles.width
                    words: talk.model.words
                }
            }
            Rectangle {
                objectName: "offline"
                visible: talk.model.offlineShown
                width: offlineRow.implicitWidth + 20
                height: offlineRow.implicitHeight + 12
                radius: 10
                color: WelcomeLook.dark ? "#1E1E26" : "#F4F4EF"
                border.width: 1
                border.color: WelcomeLook.dark ? "#2E2E38" : "#E7E7E1"
                Row {
                    id: offlineRow
                    anchors.centerIn: parent
                    spacing: 6
                    StrokeSymbol {
                        anchors.verticalCenter: parent.verticalCenter
                        width: 12
                        height: 12
                        pointSize: 12
                        name: "info.circle"
                        color: WelcomeLook.dark ? "#B9B9C6" : "#5B5B66"
                    }
                    Text {
                        text: "I couldn't reach the AI, so I'll ask my usual questions. Your plan may be shorter."
                        textFormat: Text.PlainText
                        font.pixelSize: 12
                        color: WelcomeLook.dark ? "#B9B9C6" : "#5B5B66"
                    }
                }
            }
        }
    }

    InterviewBottomBar {
        objectName: "bottomBar"
        model: talk.model
        interview: talk.interview
    }

    Rectangle {
        objectName: "memory"
        visible: talk.model.memoryShown
        width: 688
        height: memoryRow.implicitHeight + 24
        radius: 12
        color: "#FFF4C2"
        border.width: 1
        border.color: "#F2E39A"
        RowLayout {
            id: memoryRow
            anchors.fill: parent
            anchors.margins: 12
            spacing: 12
            Text {
                Layout.alignment: Qt.AlignTop
                text: "SAVED TO MEMORY"
                textFormat: Text.PlainText
                font.pixelSize: 11
                font.weight: Font.Bold
                font.letterSpacing: 1.1
                color: "#7A5B00"
            }
            Text {
                objectName: "savedMemory"
                Layout.fillWidth: true
                Layout.alignment: Qt.AlignTop
                text: talk.interview ? talk.interview.savedMemory : ""
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                maximumLineCount: 3
                elide: Text.ElideRight
                lineHeightMode: Text.FixedHeight
                lineHeight: 17
                font.pixelSize: 12
                color: "#5A4A10"
            }
        }
    }

    Text {
        objectName: "status"
        anchors.horizontalCenter: parent.horizontalCenter
        visible: text.length > 0
        text: talk.model.statusLine
        textFormat: Text.PlainText
        font.pixelSize: 12
        color: WelcomeLook.dark ? "#B9B9C6" : "#5B5B66"
    }
}
