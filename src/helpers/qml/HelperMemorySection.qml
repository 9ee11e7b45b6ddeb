import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Vimsel.Kit
import Vimsel.Helpers

// "What it remembers": the count line, the newest facts with their days
// and the earlier jobs they came from, and the link to the file itself.
ColumnLayout {
    id: section
    required property HelperEditorModel editor
    spacing: 6

    RowLayout {
        Layout.fillWidth: true
        Text {
            text: "What it remembers"
            textFormat: Text.PlainText
            color: WindowPalette.text
            font.pixelSize: 14
            font.weight: Font.DemiBold
        }
        Item {
            Layout.fillWidth: true
        }
        Text {
            objectName: "memoryCount"
            text: section.editor.countLine
            textFormat: Text.PlainText
            color: WindowPalette.muted
            font.pixelSize: 12
        }
    }
    Rectangle {
        Layout.fillWidth: true
        implicitHeight: section.editor.factRows.length === 0 ? empty.implicitHeight
                                                              : Math.min(190, facts.implicitHeight)
        radius: 14
        color: WindowPalette.card
        border.color: WindowPalette.line
        border.width: 1
        clip: true
        SettingsEmpty {
            id: empty
            objectName: "noFacts"
            visible: section.editor.factRows.length === 0
            width: parent.width
            title: "Nothing yet."
            text: "It writes down what it learns from each task, with the date."
        }
        ScrollView {
            visible: section.editor.factRows.length > 0
            anchors.fill: parent
            anchors.margins: 1
            ScrollBar.vertical.policy: ScrollBar.AlwaysOn
            Column {
                id: facts
                width: parent.width
                Repeater {
                    model: section.editor.factRows
                    delegate: Item {
                        id: fact
                        required property var modelData
                        required property int index
                        width: facts.width
                        implicitHeight: factRow.implicitHeight + 18
                        Rectangle {
                            visible: fact.index > 0
                            width: parent.width
                            height: 1
                            color: WindowPalette.line
                        }
                        RowLayout {
                            id: factRow
                            x: 14
                            y: 9
                            width: parent.width - 28
                            spacing: 12
                            Text {
                                Layout.preferredWidth: 48
                                Layout.alignment: Qt.AlignTop
                                text: fact.modelData.day
                                textFormat: Text.PlainText
                                color: WindowPalette.muted
                                font.pixelSize: 12
                                font.weight: Font.DemiBold
                            }
                            ColumnLayout {
                                Layout.fillWidth: true
                                spacing: 2
                                SelectableText {
                                    Layout.fillWidth: true
                                    text: fact.modelData.text
                                    color: WindowPalette.text
                                    font.pixelSize: 13
                                }
                                Text {
                                    visible: fact.modelData.from.length > 0
                                    Layout.fillWidth: true
                                    text: fact.modelData.from
                                    textFormat: Text.PlainText
                                    elide: Text.ElideRight
                                    color: WindowPalette.muted
                                    font.pixelSize: 12
                                }
                            }
                        }
                    }
                }
            }
        }
    }
    SettingsLinkButton {
        objectName: "openMemoryFile"
        text: "Open the memory file"
        onClicked: section.editor.openMemoryFile()
    }
}
