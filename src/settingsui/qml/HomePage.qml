import QtQuick
import QtQuick.Layouts
import Vimsel.Kit
import Vimsel.SettingsUi

// The Home page: the greeting, the three word figures with the week's
// bars, "Your keys" and "Tips".
SettingsPage {
    id: page
    required property HomePageModel model
    title: model.title
    lede: "Vimsel is ready. Hold your key in any app and speak."

    trailing: [
        Mark {
            Layout.preferredWidth: 24
            Layout.preferredHeight: 24
            color: WindowPalette.text
            state: Mark.Idle
            still: false
            crop: Qt.rect(18, 22, 62, 56)
            Accessible.ignored: true
        }
    ]

    component Figure: ColumnLayout {
        property string value
        property string label
        spacing: 2
        Text {
            text: parent.value
            textFormat: Text.PlainText
            color: WindowPalette.text
            font.family: SettingsKit.brandFamily
            font.pixelSize: 24
            font.weight: Font.Black
            fontSizeMode: Text.HorizontalFit
            minimumPixelSize: 17
            elide: Text.ElideRight
            Layout.fillWidth: true
        }
        Text {
            text: parent.label
            textFormat: Text.PlainText
            color: WindowPalette.muted
            font.pixelSize: 12
        }
    }

    component FigureCard: Rectangle {
        default property alias content: inner.data
        Layout.fillWidth: true
        Layout.fillHeight: true
        Layout.preferredWidth: 1
        implicitHeight: inner.implicitHeight + 24
        radius: 14
        color: WindowPalette.card
        border.width: 1
        border.color: WindowPalette.line
        RowLayout {
            id: inner
            anchors.fill: parent
            anchors.leftMargin: 14
            anchors.rightMargin: 14
            anchors.topMargin: 12
            anchors.bottomMargin: 12
            spacing: 8
        }
    }

    ColumnLayout {
        Layout.fillWidth: true
        spacing: 10
        RowLayout {
            Layout.fillWidth: true
            spacing: 12
            FigureCard {
                objectName: "weekCard"
                Figure { objectName: "weekWords"; value: page.model.weekWords; label: "Words this week"; Layout.alignment: Qt.AlignBottom }
                Item { Layout.fillWidth: true }
                Row {
                    objectName: "weekBars"
                    Layout.alignment: Qt.AlignBottom
                    height: 30
                    spacing: 3
                    Accessible.name: "Words per day this week"
                    Repeater {
                        model: page.model.bars
                        Rectangle {
                            required property var modelData
                            anchors.bottom: parent.bottom
                            width: 7
                            height: modelData.height
                            radius: 2
                            color: modelData.tone === "today" ? Qt.rgba(255 / 255, 106 / 255, 43 / 255, 1)
                                 : modelData.tone === "words" ? Qt.rgba(183 / 255, 214 / 255, 238 / 255, 1)
                                 : WindowPalette.line
                        }
                    }
                }
            }
            FigureCard {
                Figure { objectName: "allWords"; value: page.model.allWords; label: "Words all time" }
            }
            FigureCard {
                Figure { objectName: "wpm"; value: page.model.wordsPerMinute; label: "Speaking WPM" }
            }
        }
        RowLayout {
            objectName: "emptyLine"
            visible: page.model.empty
            Layout.leftMargin: 2
            Layout.rightMargin: 2
            spacing: 5
            Text { text: "Your first dictation shows up here. Hold"; color: WindowPalette.text2; font.pixelSize: 13 }
            SettingsKeyLine { parts: page.model.keyCaps.map(cap => ({ "key": cap })) }
            Text { text: "and say something."; color: WindowPalette.text2; font.pixelSize: 13 }
        }
    }

    component HomeLine: Item {
        default property alias content: line.data
        Layout.fillWidth: true
        implicitHeight: Math.max(34, line.implicitHeight + 12)
        SettingsHairline {}
        RowLayout {
            id: line
            anchors.fill: parent
            anchors.leftMargin: 14
            anchors.rightMargin: 14
            anchors.topMargin: 6
            anchors.bottomMargin: 6
            spacing: 12
        }
    }

    SettingsGroup {
        objectName: "yourKeys"
        title: "Your keys"
        trailing: [
            SettingsLinkButton { objectName: "changeInShortcuts"; text: "Change in Shortcuts"; onClicked: page.model.open("shortcuts") }
        ]
        Repeater {
            model: page.model.keyLines
            HomeLine {
                required property var modelData
                Item {
                    Layout.preferredWidth: 184
                    implicitHeight: keyLine.implicitHeight
                    SettingsKeyLine { id: keyLine; parts: modelData.parts }
                }
                Text {
                    Layout.fillWidth: true
                    text: modelData.sentence
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    color: WindowPalette.text2
                    font.pixelSize: 13
                }
            }
        }
    }

    SettingsGroup {
        objectName: "tips"
        title: "Tips"
        Repeater {
            model: page.model.tips
            HomeLine {
                required property var modelData
                Text {
                    Layout.fillWidth: true
                    text: modelData.text
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    color: WindowPalette.text2
                    font.pixelSize: 13
                }
                SettingsLinkButton {
                    visible: modelData.link.length > 0
                    Layout.leftMargin: 8
                    text: modelData.link
                    onClicked: page.model.open(modelData.tab)
                }
            }
        }
    }
}
