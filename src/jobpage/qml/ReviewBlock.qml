import QtQuick
import Vimsel.JobPage

// Items to approve, any of them, or skip; the answer carries the job on.
BlockCard {
    id: root
    required property var block
    property QtObject page

    ReviewBlockModel {
        id: review
        page: root.page
        question: root.block.question
        items: root.block.items
    }

    Column {
        width: root.contentWidth
        spacing: 8
        PageText {
            text: "REVIEW"
            weight: Font.DemiBold
            font.letterSpacing: 1.5
            color: PageKit.link
        }
        PageText {
            width: parent.width
            text: root.block.question
            points: 14
            weight: Font.DemiBold
            wrapMode: Text.Wrap
        }
        Repeater {
            model: root.block.items
            RowButton {
                id: item
                objectName: "reviewItem"
                required property int index
                required property string modelData
                readonly property bool ticked: review.selected.indexOf(index) >= 0
                width: parent.width
                height: itemText.implicitHeight
                enabled: !review.sent && !review.waiting
                onClicked: review.toggle(index)
                Accessible.role: Accessible.CheckBox
                Accessible.name: modelData
                Accessible.checked: ticked
                CheckMark {
                    on: item.ticked
                }
                PageText {
                    id: itemText
                    x: 26
                    width: item.width - x
                    text: item.modelData
                    color: review.sent || review.waiting ? PageKit.inkMuted : PageKit.ink
                    wrapMode: Text.Wrap
                }
            }
        }
        SentLine {
            objectName: "reviewSent"
            visible: review.footer === "sent"
            width: parent.width
            text: review.footerText
        }
        ProblemLine {
            objectName: "reviewProblem"
            visible: review.footer === "problem"
            width: parent.width
            text: review.footerText
        }
        WaitLine {
            objectName: "reviewWait"
            visible: review.footer === "waiting"
            width: parent.width
            text: review.footerText
        }
        Item {
            visible: !review.sent
            width: parent.width
            height: approve.implicitHeight + 4
            enabled: review.hasJob && !review.waiting
            PageButton {
                id: skip
                objectName: "reviewSkip"
                y: 4
                x: approve.x - width - 8
                kind: "ghost"
                text: "Skip"
                onClicked: review.skip()
            }
            PageButton {
                id: approve
                objectName: "reviewApprove"
                y: 4
                x: parent.width - width
                kind: "primary"
                text: review.approveTitle
                enabled: review.selected.length > 0
                onClicked: review.approve()
            }
        }
    }
}
