import QtQuick
import QtQuick.Layouts
import Vimsel.Kit
import Vimsel.Notch

// The settings page: the account, four settings and the way to all of them.
ColumnLayout {
    id: page
    objectName: "quickSettings"
    required property QuickSettingsModel model
    required property real pageWidth
    spacing: 14

    Text {
        text: "Quick settings."
        color: NotchKit.white
        font.family: NotchKit.titleFamily
        font.pixelSize: 22
        font.bold: true
    }

    Rectangle {
        Layout.preferredWidth: page.pageWidth
        implicitHeight: 34 + 28 + (page.model.account === "checking" ? 10 + 4 + 10 + 10 : 0)
        radius: 14
        color: NotchKit.raisedFill
        // The loading placeholder's two lines under its badge row.
        Rectangle {
            visible: page.model.account === "checking"
            x: 16
            y: 14 + 34 + 10
            width: page.pageWidth - 32
            height: 4
            radius: 2
            color: NotchKit.edge
        }
        Rectangle {
            visible: page.model.account === "checking"
            x: 16
            y: 14 + 34 + 10 + 4 + 10
            width: page.pageWidth - 32 - 160
            height: 10
            radius: 5
            color: NotchKit.edge
        }
        RowLayout {
            x: 16
            y: 14
            width: page.pageWidth - 32
            height: 34
            spacing: 12
            Rectangle {
                implicitWidth: 34
                implicitHeight: 34
                radius: 17
                color: page.model.account === "account" ? NotchKit.peach : NotchKit.cardFill
                Text {
                    anchors.centerIn: parent
                    visible: page.model.account === "account"
                    text: page.model.initials
                    textFormat: Text.PlainText
                    color: Qt.rgba(154 / 255, 63 / 255, 18 / 255, 1)
                    font.pixelSize: 12
                    font.bold: true
                }
                StrokeSymbol {
                    anchors.centerIn: parent
                    visible: page.model.account === "signedOut"
                    name: "person"
                    color: NotchKit.mutedText
                    width: 14
                    height: 14
                    pointSize: 14
                }
                StrokeSymbol {
                    anchors.centerIn: parent
                    visible: page.model.account === "checking"
                    name: "mark"
                    color: "white"
                    width: 18
                    height: 16
                }
            }
            ColumnLayout {
                visible: page.model.account === "signedOut"
                spacing: 2
                Layout.fillWidth: true
                Text { text: "Not signed in"; color: NotchKit.white; font.pixelSize: 13; font.weight: Font.DemiBold }
                Text { text: "Sign in for Vimsel's AI and voice."; color: NotchKit.mutedText; font.pixelSize: 12 }
            }
            NotchButton {
                objectName: "signIn"
                visible: page.model.account === "signedOut"
                kind: "primary"
                text: "Sign in"
                onClicked: page.model.signIn()
            }
            ColumnLayout {
                visible: page.model.account === "checking"
                spacing: 6
                Layout.fillWidth: true
                Accessible.name: "Loading your account"
                Rectangle { implicitWidth: 160; implicitHeight: 10; radius: 5; color: NotchKit.edge }
                Text { text: "Loading your account…"; color: NotchKit.mutedText; font.pixelSize: 12 }
            }
            Text {
                visible: page.model.account === "account"
                text: page.model.email
                textFormat: Text.PlainText
                color: NotchKit.white
                font.pixelSize: 13
                font.weight: Font.DemiBold
                elide: Text.ElideRight
                maximumLineCount: 1
                Layout.fillWidth: true
            }
        }
    }

    Rectangle {
        Layout.preferredWidth: page.pageWidth
        implicitHeight: rows.implicitHeight
        radius: 14
        color: NotchKit.raisedFill
        ColumnLayout {
            id: rows
            width: page.pageWidth
            spacing: 0
            Repeater {
                model: [
                    { key: "speak", title: "Speak answers", line: "Vimsel answers out loud." },
                    { key: "captions", title: "Captions", line: "What it says also appears at the bottom of the screen." },
                    { key: "quiet", title: "Quiet on calls", line: "On a call it only speaks when you ask. The rest is captions." },
                    { key: "sounds", title: "Sounds", line: "Essential plays only what you might miss." }
                ]
                // Each row the page's width, so that every switch ends at
                // the same right edge.
                ColumnLayout {
                    required property var modelData
                    required property int index
                    Layout.fillWidth: true
                    spacing: 0
                    Rectangle {
                        visible: index > 0
                        Layout.preferredWidth: page.pageWidth
                        implicitHeight: 1
                        color: NotchKit.edge
                    }
                    RowLayout {
                        spacing: 16
                        Layout.fillWidth: true
                        Layout.leftMargin: 14
                        Layout.rightMargin: 14
                        Layout.topMargin: 10
                        Layout.bottomMargin: 10
                        Layout.minimumHeight: 28
                        ColumnLayout {
                            spacing: 2
                            Layout.fillWidth: true
                            // It grows: the row's spare width goes here, not
                            // beside the switch.
                            Text {
                                Layout.fillWidth: true
                                text: modelData.title
                                color: NotchKit.white
                                font.pixelSize: 13
                                font.weight: Font.Medium
                            }
                            Text {
                                Layout.fillWidth: true
                                text: modelData.line
                                color: NotchKit.mutedText
                                font.pixelSize: 12
                                elide: Text.ElideRight
                                maximumLineCount: 1
                            }
                        }
                        NotchToggle {
                            objectName: "toggle-" + modelData.key
                            visible: modelData.key !== "sounds"
                            label: modelData.title
                            checked: modelData.key === "speak" ? page.model.speakAnswers
                                   : modelData.key === "captions" ? page.model.captions
                                   : page.model.quietOnCalls
                            onToggled: (on) => {
                                if (modelData.key === "speak") page.model.setSpeakAnswers(on)
                                else if (modelData.key === "captions") page.model.setCaptions(on)
                                else page.model.setQuietOnCalls(on)
                            }
                        }
                        NotchSegmented {
                            objectName: "soundLevel"
                            visible: modelData.key === "sounds"
                            options: [{ value: "essential", title: "Essential" }, { value: "all", title: "All" },
                                      { value: "off", title: "Off" }]
                            selection: page.model.soundLevel
                            onPicked: (value) => page.model.setSoundLevel(value)
                        }
                    }
                }
            }
        }
    }

    RowLayout {
        spacing: 16
        Layout.preferredWidth: page.pageWidth
        WrapText {
            lineWidth: page.pageWidth - 16 - openButton.implicitWidth
            text: "Keys, dictation, the cursor, meetings and updates are in Settings."
            lineHeight: 1.15
        }
        NotchButton {
            id: openButton
            objectName: "openSettings"
            kind: "panel"
            text: "Open Settings"
            onClicked: page.model.openSettings()
        }
    }
}
