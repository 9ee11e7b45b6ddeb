import QtQuick
import Vimsel.JobPage

// A question with options; one pick goes to the job once it stops working.
BlockCard {
    id: root
    required property var block
    property QtObject page

    ChoiceBlockModel {
        id: choice
        page: root.page
        question: root.block.question
        options: root.block.options
    }

    Column {
        width: root.contentWidth
        spacing: 8
        PageText {
            width: parent.width
            text: root.block.question
            points: 14
            weight: Font.DemiBold
            wrapMode: Text.Wrap
        }
        Repeater {
            model: choice.options
            RowButton {
                objectName: "choiceOption"
                required property int index
                required property string modelData
                label: modelData
                width: parent.width
                height: row.implicitHeight
                enabled: choice.rowsEnabled
                onClicked: choice.send(index)
                OptionRow {
                    id: row
                    width: parent.width
                    text: modelData
                    look: choice.looks[index] !== undefined ? choice.looks[index] : "open"
                }
            }
        }
        SentLine {
            objectName: "choiceSent"
            visible: choice.footer === "sent"
            width: parent.width
            text: choice.footerText
        }
        ProblemLine {
            objectName: "choiceProblem"
            visible: choice.footer === "problem"
            width: parent.width
            text: choice.footerText
        }
        PageButton {
            objectName: "choiceRetry"
            visible: choice.footer === "problem"
            kind: "ghost"
            text: choice.retryTitle
            onClicked: choice.send(choice.chosen)
        }
        WaitLine {
            objectName: "choiceWait"
            visible: choice.footer === "waiting"
            width: parent.width
            text: choice.footerText
        }
    }
}
