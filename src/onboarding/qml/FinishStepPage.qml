import QtQuick
import QtQuick.Shapes
import Vimsel.Onboarding
import Vimsel.Kit

// The last step: while the cursor flies to the notch, "There's one more
// thing." over an empty ring; then "You're all set." with the starter
// plan or three things to try.
Item {
    id: page
    property WelcomeFlow flow
    readonly property FinishStep model: flow ? flow.makePageModel(page) : null
    Component.onCompleted: if (model) model.handOver()

    Column {
        objectName: "handOver"
        anchors.centerIn: parent
        spacing: 16
        visible: page.model && !page.model.revealed
        StepHead {
            anchors.horizontalCenter: parent.horizontalCenter
            eyebrow: "Up top"
            title: "There's one more thing."
            line: "Look up at the top of your screen."
            lineWidth: 480
        }
        Shape {
            anchors.horizontalCenter: parent.horizontalCenter
            width: 72
            height: 82
            ShapePath {
                strokeColor: WelcomeLook.hairline
                strokeWidth: 2
                fillColor: "transparent"
                strokeStyle: ShapePath.DashLine
                dashPattern: [3, 2.5]
                capStyle: ShapePath.FlatCap
                joinStyle: ShapePath.MiterJoin
                startX: 71
                startY: 46
                PathArc { x: 1; y: 46; radiusX: 35; radiusY: 35 }
                PathArc { x: 71; y: 46; radiusX: 35; radiusY: 35 }
            }
        }
        Text {
            anchors.horizontalCenter: parent.horizontalCenter
            text: "The O has gone to the top of your screen. It comes back in a moment."
            textFormat: Text.PlainText
            font.pixelSize: 12
            color: WelcomeLook.secondaryText
        }
    }

    Column {
        objectName: "revealed"
        anchors.top: parent.top
        anchors.topMargin: 4
        anchors.horizontalCenter: parent.horizontalCenter
        spacing: 14
        visible: opacity > 0
        opacity: page.model && page.model.revealed ? 1 : 0
        Behavior on opacity { NumberAnimation { duration: 350; easing.type: Easing.InOutQuad } }
        StepHead {
            anchors.horizontalCenter: parent.horizontalCenter
            eyebrow: "All set"
            title: "You're all set."
            line: "Rest the pointer at the top of your screen any time to see what I'm up to. Hold the keys anywhere and talk to me."
            lineWidth: 500
        }
        Item { width: 1; height: 10 }
        Rectangle {
            id: card
            objectName: "card"
            anchors.horizontalCenter: parent.horizontalCenter
            width: 480
            height: rows.implicitHeight + 36
            radius: 16
            color: WelcomeLook.butter
            rotation: page.model && page.model.hasPlan ? -3 : 3
            Column {
                id: rows
                x: 20
                y: 18
                width: parent.width - 40
                spacing: 10
                WelcomeMicroLabel {
                    text: page.model && page.model.hasPlan ? "From our chat, I'll set up" : "Three things to try today"
                    tint: WelcomeLook.fixedInk
                }
                Repeater {
                    model: page.model ? (page.model.hasPlan ? page.model.planRows : page.model.tryRows) : []
                    delegate: Row {
                        id: line
                        required property var modelData
                        width: rows.width
                        spacing: 10
                        // The row's symbol, 14 points in an 18-point column,
                        // on the first line of its text.
                        StrokeSymbol {
                            objectName: "rowSymbol"
                            y: 2
                            width: 18
                            height: 14
                            name: line.modelData.icon
                            color: WelcomeLook.fixedInk
                        }
                        Flow {
                            width: line.width - 28
                            spacing: 4
                            Repeater {
                                model: line.modelData.parts
                                delegate: Loader {
                                    required property var modelData
                                    sourceComponent: modelData.cap ? capPart : wordsPart
                                    Component {
                                        id: capPart
                                        WelcomeKbd { symbol: modelData.text }
                                    }
                                    Component {
                                        id: wordsPart
                                        Text {
                                            width: Math.min(implicitWidth, line.width - 28)
                                            text: modelData.text
                                            textFormat: Text.PlainText
                                            wrapMode: Text.Wrap
                                            font.pixelSize: 14
                                            font.bold: modelData.bold
                                            color: WelcomeLook.fixedInk
                                        }
                                    }
                                }
                            }
                        }
                    }
                }
            }
        }
        Text {
            objectName: "sentence"
            anchors.horizontalCenter: parent.horizontalCenter
            width: Math.min(implicitWidth, 520)
            topPadding: 14
            visible: page.model && page.model.hasPlan
            text: page.model ? page.model.startSentence : ""
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignHCenter
            font.pixelSize: 12
            color: WelcomeLook.secondaryText
        }
        Text {
            objectName: "note"
            anchors.horizontalCenter: parent.horizontalCenter
            width: Math.min(implicitWidth, 520)
            topPadding: 16
            visible: page.model && !page.model.hasPlan
            text: page.model ? page.model.note : ""
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            lineHeight: 1.15
            horizontalAlignment: Text.AlignHCenter
            font.pixelSize: 13
            color: WelcomeLook.secondaryText
        }
        WelcomeButton {
            objectName: "retryPlan"
            anchors.horizontalCenter: parent.horizontalCenter
            visible: page.model && page.model.retryShown
            text: "Try the plan again"
            onClicked: page.model.retryPlan()
        }
    }
}
