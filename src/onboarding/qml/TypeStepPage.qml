import QtQuick
import Vimsel.Kit
import QtQuick.Layouts
import Vimsel.Onboarding

// The typed-question practice: the keys that open the box, or a box to
// record them in when none are set.
Item {
    id: page
    property WelcomeFlow flow
    readonly property TypeStep model: flow ? flow.makePageModel(page) : null

    Column {
        anchors.top: parent.top
        anchors.topMargin: 4
        anchors.horizontalCenter: parent.horizontalCenter
        spacing: 14
        StepHead {
            anchors.horizontalCenter: parent.horizontalCenter
            eyebrow: "Type a question"
            title: "Not in the mood to talk? Type."
            line: "Tap the key and a box opens at the top of your screen. Type your question, or start it with \u201Cjob\u201D to hand it off."
            lineWidth: 500
        }
        SkyPill {
            anchors.horizontalCenter: parent.horizontalCenter
            visible: page.model && page.model.hasShortcut
            text: page.model && page.model.done ? "The box is open at the top of your screen."
                                                : "The box opens at the top of your screen."
        }
        ButterStage {
            objectName: "typeHint"
            anchors.horizontalCenter: parent.horizontalCenter
            visible: page.model && page.model.hasShortcut
            Row {
                spacing: 16
                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    text: page.model ? page.model.verb : ""
                    textFormat: Text.PlainText
                    font.pixelSize: 16
                    color: WelcomeLook.fixedInk
                }
                Repeater {
                    model: page.model ? page.model.caps : []
                    delegate: NamedStageKey {
                        required property string modelData
                        anchors.verticalCenter: parent.verticalCenter
                        symbol: modelData
                    }
                }
                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    visible: text !== ""
                    text: page.model ? page.model.tail : ""
                    textFormat: Text.PlainText
                    font.pixelSize: 16
                    color: WelcomeLook.fixedInk
                }
            }
        }
        Row {
            objectName: "typeDone"
            anchors.horizontalCenter: parent.horizontalCenter
            visible: page.model && page.model.hasShortcut && page.model.done
            spacing: 6
            DoneLine { anchors.verticalCenter: parent.verticalCenter; text: "There it is." }
            WelcomeKbd { anchors.verticalCenter: parent.verticalCenter; symbol: "esc" }
            Text {
                anchors.verticalCenter: parent.verticalCenter
                text: "closes it."
                textFormat: Text.PlainText
                font.pixelSize: 14
                font.weight: Font.DemiBold
                color: WelcomeLook.ink
            }
        }
        WaitingLine {
            anchors.horizontalCenter: parent.horizontalCenter
            visible: page.model && page.model.hasShortcut && !page.model.done
            text: "Waiting for you\u2026"
        }

        // No shortcut yet: record one here, or leave it for later.
        Rectangle {
            objectName: "typeRecord"
            anchors.horizontalCenter: parent.horizontalCenter
            visible: page.model && !page.model.hasShortcut
            width: 620
            height: rowsColumn.implicitHeight + 6
            radius: 14
            color: WelcomeLook.card
            border.color: WelcomeLook.hairline
            Column {
                id: rowsColumn
                y: 6
                width: parent.width
                RowLayout {
                    width: parent.width
                    height: 64
                    spacing: 12
                    Item { Layout.preferredWidth: 2 }
                    Rectangle {
                        Layout.preferredWidth: 36
                        Layout.preferredHeight: 36
                        radius: 10
                        color: "#f4f4ef"
                        StrokeSymbol {
                            anchors.centerIn: parent
                            width: 16
                            height: 16
                            name: "keyboard"
                            pointSize: 15
                            color: "#3f3f49"
                        }
                    }
                    Column {
                        Layout.fillWidth: true
                        spacing: 2
                        Text {
                            text: "Type a question instead"
                            textFormat: Text.PlainText
                            font.pixelSize: 13
                            font.weight: Font.Medium
                            color: WelcomeLook.ink
                        }
                        Text {
                            width: parent.width
                            text: "No shortcut is set. Click the box, then press the keys you want."
                            textFormat: Text.PlainText
                            wrapMode: Text.Wrap
                            font.pixelSize: 12
                            color: WelcomeLook.secondaryText
                        }
                    }
                    Rectangle {
                        objectName: "recordBox"
                        Layout.preferredWidth: 150
                        Layout.preferredHeight: 32
                        Layout.rightMargin: 14
                        radius: 8
                        color: WelcomeLook.white
                        border.width: 1.5
                        border.color: WelcomeLook.accentText
                        Accessible.role: Accessible.Button
                        Accessible.name: "Record a shortcut for Type a question instead"
                        Accessible.onPressAction: page.model.record()
                        Text {
                            anchors.centerIn: parent
                            text: page.model && page.model.listening ? "Listening for keys\u2026" : "Press keys\u2026"
                            textFormat: Text.PlainText
                            font.pixelSize: 12
                            font.weight: Font.DemiBold
                            color: WelcomeLook.accentText
                        }
                        MouseArea {
                            anchors.fill: parent
                            onClicked: page.model.record()
                        }
                    }
                }
                Hairline { width: parent.width }
                RowLayout {
                    width: parent.width
                    height: 68
                    spacing: 12
                    Column {
                        Layout.fillWidth: true
                        Layout.leftMargin: 14
                        spacing: 2
                        Text {
                            text: "Or set it later"
                            textFormat: Text.PlainText
                            font.pixelSize: 13
                            font.weight: Font.Medium
                            color: WelcomeLook.ink
                        }
                        Text {
                            width: parent.width
                            text: "Type a question has no default shortcut. You can add one any time in Settings \u203A Shortcuts."
                            textFormat: Text.PlainText
                            wrapMode: Text.Wrap
                            font.pixelSize: 12
                            color: WelcomeLook.secondaryText
                        }
                    }
                    WelcomeButton {
                        objectName: "skipType"
                        Layout.rightMargin: 14
                        text: "Skip this step"
                        onClicked: page.model.skip()
                    }
                }
            }
        }
        WaitingLine {
            anchors.horizontalCenter: parent.horizontalCenter
            visible: page.model && !page.model.hasShortcut
            text: "Set one, then try it here. It also shows in Settings \u203A Shortcuts."
        }
    }
}
