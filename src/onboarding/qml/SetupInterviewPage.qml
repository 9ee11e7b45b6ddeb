import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Vimsel.Kit
import Vimsel.Onboarding

// The setup interview page: four answers, the starter plan made from them
// and what was added; the foot note and the plan button in the bottom bar.
Rectangle {
    id: root
    required property InterviewStep page
    readonly property color ink: Qt.rgba(22 / 255, 22 / 255, 29 / 255, 1)
    readonly property color muted: Qt.rgba(91 / 255, 91 / 255, 102 / 255, 1)
    readonly property color accent: Qt.rgba(184 / 255, 58 / 255, 6 / 255, 1)
    readonly property color line: Qt.rgba(231 / 255, 231 / 255, 225 / 255, 1)
    color: Qt.rgba(251 / 255, 251 / 255, 248 / 255, 1)

    component AnswerBox: ColumnLayout {
        id: box
        required property int index
        Layout.fillWidth: true
        spacing: 6
        Text {
            Layout.fillWidth: true
            text: root.page.questions[box.index]
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            color: root.ink
            font.pixelSize: 13
            font.weight: Font.DemiBold
        }
        Rectangle {
            // Grows from two lines to four, then scrolls to the caret.
            readonly property real line: metrics.lineSpacing + 2
            Layout.fillWidth: true
            implicitHeight: Math.max(56, Math.min(Math.max(field.implicitHeight, 2 * line), 4 * line) + 16)
            radius: 8
            color: "white"
            border.width: 1
            border.color: Qt.rgba(217 / 255, 217 / 255, 210 / 255, 1)
            FontMetrics {
                id: metrics
                font: field.font
            }
            Flickable {
                id: scroll
                x: 10
                y: 8
                width: parent.width - 20
                height: parent.height - 16
                contentWidth: width
                contentHeight: field.implicitHeight
                interactive: contentHeight > height
                clip: true
                function follow(caret) {
                    if (contentY > caret.y)
                        contentY = caret.y
                    else if (contentY + height < caret.y + caret.height)
                        contentY = caret.y + caret.height - height
                }
                TextBox {
                    id: field
                    objectName: "answer" + box.index
                    width: scroll.width
                    text: root.page.answers[box.index]
                    color: root.ink
                    font.pixelSize: 13
                    longHeight: 2 * (metrics.lineSpacing + 2)
                    accessibleName: root.page.questions[box.index]
                    onEdited: text => root.page.setAnswer(box.index, text)
                }
                Connections {
                    target: field.input
                    function onCursorRectangleChanged() { scroll.follow(field.input.cursorRectangle) }
                }
            }
            Text {
                x: 10
                y: 8
                width: parent.width - 20
                visible: field.text.length === 0
                text: root.page.examples[box.index]
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                color: Qt.rgba(150 / 255, 150 / 255, 160 / 255, 1)
                font.pixelSize: 13
            }
        }
    }

    component PlanRow: RowLayout {
        id: row
        property string symbol
        property string title
        property string detail
        property bool isOn
        property string key
        Layout.fillWidth: true
        // At least 48 tall with its insets.
        Layout.minimumHeight: 28
        Layout.leftMargin: 14
        Layout.rightMargin: 14
        Layout.topMargin: 10
        Layout.bottomMargin: 10
        spacing: 12
        StrokeSymbol {
            Layout.preferredWidth: 18
            implicitHeight: 16
            name: row.symbol
            color: Qt.rgba(63 / 255, 63 / 255, 73 / 255, 1)
            pointSize: 13
        }
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 2
            Text {
                Layout.fillWidth: true
                text: row.title
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                color: root.ink
                font.pixelSize: 13
                font.weight: Font.Medium
            }
            Text {
                Layout.fillWidth: true
                visible: row.detail.length > 0
                text: row.detail
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                color: root.muted
                font.pixelSize: 12
            }
        }
        WelcomeSwitch {
            objectName: "switch:" + row.key
            label: row.title
            isOn: row.isOn
            onToggled: isOn => root.page.setChosen(row.key, isOn)
        }
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        Flickable {
            id: scroller
            Layout.fillWidth: true
            Layout.fillHeight: true
            contentWidth: width
            contentHeight: column.implicitHeight + 32
            interactive: !DragHintLook.still()
            clip: true
            ScrollBar.vertical: ScrollBar { policy: ScrollBar.AsNeeded }

            ColumnLayout {
                id: column
                x: 30
                y: 24
                width: scroller.width - 60
                spacing: 14

                Text {
                    text: "REDO THE INTERVIEW"
                    textFormat: Text.PlainText
                    color: root.accent
                    font.pixelSize: 12
                    font.weight: Font.DemiBold
                    font.letterSpacing: 1.2
                }
                Text {
                    objectName: "interviewTitle"
                    Layout.topMargin: -6
                    text: root.page.title
                    textFormat: Text.PlainText
                    color: root.ink
                    font.family: WelcomeLook.brandFamily
                    font.pixelSize: 24
                    font.weight: Font.Black
                    font.letterSpacing: -0.48
                }
                Flow {
                    objectName: "interviewSentence"
                    Layout.fillWidth: true
                    Layout.topMargin: -6
                    spacing: 4
                    Repeater {
                        model: root.page.sentence.split(" ")
                        Text {
                            required property string modelData
                            text: modelData
                            textFormat: Text.PlainText
                            color: root.muted
                            font.pixelSize: 13
                            lineHeight: 1.2
                        }
                    }
                    Repeater {
                        model: root.page.caps
                        WelcomeKbd {
                            required property string modelData
                            symbol: modelData
                        }
                    }
                    Repeater {
                        model: root.page.sentenceEnd.length > 0 ? root.page.sentenceEnd.split(" ") : []
                        Text {
                            required property string modelData
                            text: modelData
                            textFormat: Text.PlainText
                            color: root.muted
                            font.pixelSize: 13
                            lineHeight: 1.2
                        }
                    }
                }

                Rectangle {
                    objectName: "answersRow"
                    visible: root.page.hasPlan
                    Layout.fillWidth: true
                    implicitHeight: answersRow.implicitHeight + 20
                    radius: 14
                    color: "white"
                    border.width: 1
                    border.color: root.line
                    RowLayout {
                        id: answersRow
                        x: 14
                        y: 10
                        width: parent.width - 28
                        spacing: 12
                        ColumnLayout {
                            Layout.fillWidth: true
                            spacing: 2
                            Text {
                                text: "Your answers"
                                textFormat: Text.PlainText
                                color: root.ink
                                font.pixelSize: 13
                                font.weight: Font.Medium
                            }
                            Text {
                                Layout.fillWidth: true
                                text: root.page.summary
                                textFormat: Text.PlainText
                                wrapMode: Text.Wrap
                                maximumLineCount: 2
                                elide: Text.ElideRight
                                color: root.muted
                                font.pixelSize: 12
                            }
                        }
                        WelcomeLink {
                            objectName: "editLink"
                            text: root.page.editLink
                            color: root.accent
                            size: 13
                            onClicked: root.page.toggleEditing()
                        }
                    }
                }

                Repeater {
                    model: !root.page.hasPlan || root.page.editing ? 4 : 0
                    AnswerBox {}
                }

                Rectangle {
                    objectName: "planCard"
                    visible: root.page.hasPlan
                    Layout.fillWidth: true
                    implicitHeight: planRows.implicitHeight
                    radius: 14
                    color: "white"
                    border.width: 1
                    border.color: root.line
                    clip: true
                    ColumnLayout {
                        id: planRows
                        width: parent.width
                        spacing: 0
                        PlanRow {
                            visible: root.page.hasHelper
                            symbol: "person"
                            title: root.page.helperTitle
                            detail: root.page.helperRole
                            isOn: root.page.helperOn
                            key: "helper"
                        }
                        Repeater {
                            model: root.page.skillRows
                            ColumnLayout {
                                required property var modelData
                                required property int index
                                Layout.fillWidth: true
                                spacing: 0
                                Rectangle {
                                    Layout.fillWidth: true
                                    implicitHeight: 1
                                    color: root.line
                                    opacity: index === 0 && !root.page.hasHelper ? 0 : 1
                                }
                                PlanRow {
                                    symbol: "graduationcap"
                                    title: modelData.title
                                    isOn: modelData.on
                                    key: modelData.key
                                }
                            }
                        }
                    }
                }

                ColumnLayout {
                    visible: root.page.showsTasks
                    Layout.fillWidth: true
                    spacing: 8
                    Text {
                        Layout.leftMargin: 2
                        text: "Good first things to ask"
                        textFormat: Text.PlainText
                        color: root.muted
                        font.pixelSize: 12
                        font.weight: Font.DemiBold
                    }
                    Rectangle {
                        Layout.fillWidth: true
                        implicitHeight: taskColumn.implicitHeight + 24
                        radius: 14
                        color: Qt.rgba(255 / 255, 244 / 255, 194 / 255, 1)
                        ColumnLayout {
                            id: taskColumn
                            x: 14
                            y: 12
                            width: parent.width - 28
                            spacing: 8
                            Repeater {
                                model: root.page.tasks
                                Text {
                                    required property string modelData
                                    Layout.fillWidth: true
                                    text: "“" + modelData + "”"
                                    textFormat: Text.PlainText
                                    wrapMode: Text.Wrap
                                    color: root.ink
                                    font.pixelSize: 13
                                }
                            }
                        }
                    }
                }

                WelcomeNotice {
                    objectName: "planFailure"
                    visible: root.page.failed
                    Layout.fillWidth: true
                    compact: true
                    lead: root.page.failureLead
                    detail: root.page.failureDetail
                    WelcomeButton {
                        objectName: "tryAgain"
                        text: "Try again"
                        onClicked: root.page.makePlan()
                    }
                }

                WelcomeNotice {
                    objectName: "saveFailure"
                    visible: root.page.saveFailure.length > 0
                    Layout.fillWidth: true
                    compact: true
                    lead: root.page.saveFailure
                }

                Rectangle {
                    objectName: "addedCard"
                    visible: root.page.hasAdded
                    Layout.fillWidth: true
                    implicitHeight: addedRow.implicitHeight + 28
                    radius: 14
                    color: Qt.rgba(221 / 255, 245 / 255, 234 / 255, 1)
                    border.width: 1
                    border.color: Qt.rgba(191 / 255, 230 / 255, 207 / 255, 1)
                    RowLayout {
                        id: addedRow
                        x: 16
                        y: 14
                        width: parent.width - 32
                        spacing: 10
                        WelcomeCheck {
                            Layout.alignment: Qt.AlignTop
                            size: 22
                        }
                        Flow {
                            objectName: "addedText"
                            Layout.fillWidth: true
                            Layout.topMargin: 2
                            spacing: 4
                            Repeater {
                                model: root.page.addedLead.split(" ")
                                Text {
                                    required property string modelData
                                    text: modelData
                                    textFormat: Text.PlainText
                                    color: Qt.rgba(15 / 255, 46 / 255, 29 / 255, 1)
                                    font.pixelSize: 13
                                    font.weight: Font.DemiBold
                                    lineHeight: 1.15
                                }
                            }
                            Repeater {
                                model: root.page.addedRest.split(" ")
                                Text {
                                    required property string modelData
                                    text: modelData
                                    textFormat: Text.PlainText
                                    color: Qt.rgba(47 / 255, 90 / 255, 66 / 255, 1)
                                    font.pixelSize: 13
                                    lineHeight: 1.15
                                }
                            }
                        }
                    }
                }
            }
        }

        RowLayout {
            Layout.fillWidth: true
            Layout.leftMargin: 30
            Layout.rightMargin: 30
            Layout.topMargin: 12
            Layout.bottomMargin: 22
            spacing: 14
            Text {
                objectName: "footNote"
                Layout.fillWidth: true
                text: root.page.footNote
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                color: root.muted
                font.pixelSize: 12
                lineHeight: 1.2
            }
            WelcomeButton {
                objectName: "planButton"
                primary: true
                text: root.page.planButtonTitle
                enabled: root.page.planButtonEnabled
                onClicked: root.page.planButton === "add" ? root.page.addChosen() : root.page.makePlan()
            }
        }
    }
}
