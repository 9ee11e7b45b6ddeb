import QtQuick
import Vimsel.Kit
import Vimsel.JobPage

// A one-question quiz graded on the spot; nothing is sent.
BlockCard {
    id: root
    required property var block

    QuizBlockModel {
        id: quiz
        options: root.block.options
    }

    Column {
        width: root.contentWidth
        spacing: 8
        PageText {
            text: "QUICK QUIZ"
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
            model: root.block.options
            RowButton {
                id: option
                objectName: "quizOption"
                required property int index
                required property var modelData
                readonly property var row: quiz.rows[index]
                readonly property string look: row ? row.look : "plain"
                width: parent.width
                height: optionText.implicitHeight + 18
                enabled: !quiz.answered
                onClicked: quiz.pick(index)
                label: modelData.text

                Rectangle {
                    width: option.width
                    height: option.height
                    radius: 10
                    color: option.look === "right" ? PageKit.mintFill : option.look === "wrong" ? PageKit.peachFill
                         : option.look === "plain" ? PageKit.paper : "transparent"
                    border.width: option.look === "right" || option.look === "wrong" ? 0 : 1
                    border.color: PageKit.line
                }
                StrokeSymbol {
                    id: mark
                    visible: option.look === "right" || option.look === "wrong"
                    x: 12
                    anchors.verticalCenter: optionText.verticalCenter
                    width: visible ? 12 : 0
                    height: 12
                    name: option.look === "right" ? "checkmark" : "xmark"
                    pointSize: option.look === "right" ? 12 : 11
                    color: option.look === "right" ? PageKit.mintMark : PageKit.peachMark
                }
                PageText {
                    id: optionText
                    objectName: "quizOptionText"
                    x: mark.visible ? 12 + 12 + 10 : 12
                    y: 9
                    width: tag.x - x - 8
                    text: option.modelData.text
                    weight: option.look === "right" || option.look === "wrong" ? Font.DemiBold : Font.Normal
                    color: option.look === "right" ? PageKit.mintDeep : option.look === "wrong" ? PageKit.peachInk
                         : option.look === "plain" ? PageKit.ink : PageKit.inkMuted
                    wrapMode: Text.Wrap
                }
                PageText {
                    id: tag
                    objectName: "quizOptionLabel"
                    x: option.width - width - 12
                    anchors.verticalCenter: optionText.verticalCenter
                    text: option.row ? option.row.label : ""
                    points: 12
                    weight: Font.Medium
                    color: option.look === "right" ? PageKit.mintMark : PageKit.peachMark
                }
            }
        }
        Text {
            objectName: "quizFeedback"
            visible: quiz.answered
            width: parent.width
            textFormat: Text.StyledText
            text: "<b>" + quiz.verdict + "</b>"
                  + (root.block.explanation ? PageKit.inlineText(root.block.explanation) + " " : "")
                  + "Graded on this computer; nothing is sent."
            wrapMode: Text.Wrap
            font.family: PageKit.systemFamily
            font.pixelSize: 13
            color: PageKit.inkSoft
        }
    }
}
