import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Vimsel.Kit
import Vimsel.Panels

// The answer to a typed question: what was asked, the answer to read and
// select (scrolling from 13 lines on), the read-aloud switch and Copy.
Item {
    id: root
    required property TypedReply reply
    implicitWidth: notchCard.implicitWidth
    implicitHeight: notchCard.implicitHeight

    NotchCard {
        id: notchCard
        objectName: "replyCard"
        mark: ({ kind: "state", state: root.reply.markState })
        kind: root.reply.kindText
        kindColor: NotchKit.sky
        cardWidth: 440
        spacing: 12
        closable: true
        closeLabel: "Close the answer"
        onCloseClicked: root.reply.close()

        NotchCardSmall {
            objectName: "asked"
            text: root.reply.askedLine
            size: 12
        }
        Flickable {
            objectName: "answerScroll"
            Layout.fillWidth: true
            Layout.preferredHeight: root.reply.scrolls ? 252 : answer.implicitHeight
            contentWidth: width
            contentHeight: answer.implicitHeight
            clip: root.reply.scrolls
            interactive: root.reply.scrolls
            boundsBehavior: Flickable.StopAtBounds
            ScrollBar.vertical: ScrollBar { policy: root.reply.scrolls ? ScrollBar.AlwaysOn : ScrollBar.AlwaysOff }
            SelectableText {
                id: answer
                objectName: "answer"
                width: parent.width
                text: root.reply.answer
                color: NotchKit.white
                selectionColor: NotchKit.accent
                font: root.reply.answerFont
            }
        }
        NotchCardSmall {
            objectName: "footer"
            visible: root.reply.scrolls
            text: root.reply.footer
            size: 12
        }
        RowLayout {
            Layout.fillWidth: true
            spacing: 8
            Item {
                objectName: "readAloud"
                implicitWidth: switchRow.implicitWidth
                implicitHeight: switchRow.implicitHeight
                Accessible.role: Accessible.CheckBox
                Accessible.name: "Read typed answers aloud"
                Accessible.checked: root.reply.readAloud
                RowLayout {
                    id: switchRow
                    spacing: 8
                    Rectangle {
                        objectName: "readAloudBox"
                        implicitWidth: 14
                        implicitHeight: 14
                        radius: 3
                        color: root.reply.readAloud ? NotchKit.accent : "transparent"
                        border.width: root.reply.readAloud ? 0 : 1.5
                        border.color: NotchKit.mutedText
                        StrokeSymbol {
                            anchors.centerIn: parent
                            visible: root.reply.readAloud
                            width: 9
                            height: 9
                            name: "checkmark"
                            pointSize: 9
                            color: NotchKit.white
                        }
                    }
                    Text {
                        text: "Read typed answers aloud"
                        color: NotchKit.softText
                        font.pixelSize: 12
                    }
                }
                MouseArea {
                    anchors.fill: parent
                    onClicked: root.reply.toggleReadAloud()
                }
            }
            Item { Layout.fillWidth: true }
            NotchButton {
                objectName: "copy"
                kind: "panel"
                text: root.reply.copyLabel
                onClicked: root.reply.copy()
            }
        }
    }
}
