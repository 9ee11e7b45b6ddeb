import QtQuick
import Vimsel.Kit
import QtQuick.Controls.Basic
import Vimsel.JobPage

// A small form: a menu or a text box per field, sent as one message.
BlockCard {
    id: root
    required property var block
    property QtObject page

    FormBlockModel {
        id: form
        page: root.page
        title: root.block.title
        fields: root.block.fields
    }

    Column {
        width: root.contentWidth
        spacing: form.sent ? 8 : 10
        Row {
            spacing: 6
            StrokeSymbol {
                anchors.verticalCenter: parent.verticalCenter
                width: 14
                height: 14
                name: "list.bullet.rectangle"
                pointSize: 14
                color: PageKit.ink
            }
            PageText { text: root.block.title; points: 14; weight: Font.DemiBold }
        }
        Repeater {
            model: form.sent ? [] : root.block.fields
            Column {
                id: field
                required property int index
                required property var modelData
                width: parent.width
                spacing: 4
                enabled: !form.waiting
                PageText {
                    text: field.modelData.label
                    points: 12
                    weight: Font.DemiBold
                    color: PageKit.inkSoft
                }
                ComboBox {
                    objectName: "formMenu"
                    visible: field.modelData.options.length > 0
                    width: parent.width
                    model: ["Choose\u2026"].concat(field.modelData.options)
                    font.family: PageKit.systemFamily
                    font.pixelSize: 13
                    onActivated: function (at) { form.setAnswer(field.index, at === 0 ? "" : field.modelData.options[at - 1]) }
                }
                Rectangle {
                    objectName: "formField"
                    visible: field.modelData.options.length === 0
                    width: parent.width
                    height: 32
                    radius: 8
                    color: PageKit.card
                    border.width: 1
                    border.color: PageKit.lineStrong
                    LineField {
                        id: answerLine
                        anchors.fill: parent
                        leftPadding: 10
                        rightPadding: 10
                        verticalAlignment: TextInput.AlignVCenter
                        font.family: PageKit.systemFamily
                        font.pixelSize: 13
                        color: PageKit.ink
                        accessibleName: field.modelData.label
                        // The answer as the form keeps it (cut to its length).
                        onEdited: text => {
                            form.setAnswer(field.index, text)
                            answerLine.text = form.answer(field.index)
                        }
                    }
                }
            }
        }
        ProblemLine {
            objectName: "formProblem"
            visible: form.footer === "problem"
            width: parent.width
            text: form.footerText
        }
        WaitLine {
            objectName: "formWait"
            visible: form.footer === "waiting"
            width: parent.width
            text: form.footerText
        }
        Item {
            visible: !form.sent
            width: parent.width
            height: sendButton.implicitHeight
            PageButton {
                id: sendButton
                objectName: "formSend"
                x: parent.width - width
                kind: "primary"
                text: form.buttonTitle
                enabled: form.hasJob && !form.waiting
                onClicked: form.send()
            }
        }
        PageText {
            objectName: "formSummary"
            visible: form.sent
            width: parent.width
            text: form.summary
            points: 12
            color: PageKit.inkMuted
            wrapMode: Text.Wrap
        }
        Row {
            visible: form.sent
            spacing: 6
            StrokeSymbol {
                anchors.verticalCenter: parent.verticalCenter
                width: 13
                height: 13
                name: "checkmark"
                pointSize: 13
                color: PageKit.green
            }
            PageText { text: "Sent"; weight: Font.DemiBold; color: PageKit.green }
        }
    }
}
