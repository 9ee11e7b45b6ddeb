import QtQuick
import QtQuick.Layouts
import Vimsel.Kit
import Vimsel.Updates

// The release notes: the summary, then each section's title and bullets;
// or the line that stands in for notes that are loading, failed or empty.
// A word too long for a line (an address) wraps where it must.
Rectangle {
    id: box
    required property UpdateWindowModel model

    implicitHeight: column.implicitHeight + 36
    radius: 14
    color: WindowPalette.card
    border.color: WindowPalette.line

    ColumnLayout {
        id: column
        x: 20
        y: 18
        width: box.width - 40
        spacing: 14

        Text {
            objectName: "summary"
            visible: text.length > 0
            Layout.fillWidth: true
            text: box.model.notesSummary
            textFormat: Text.PlainText
            color: WindowPalette.text2
            font.pixelSize: 13
            lineHeightMode: Text.FixedHeight
            lineHeight: 19
            wrapMode: Text.WrapAtWordBoundaryOrAnywhere
        }
        Repeater {
            model: box.model.notesSections
            ColumnLayout {
                id: section
                required property var modelData
                Layout.fillWidth: true
                spacing: 8
                Text {
                    objectName: "sectionTitle"
                    visible: section.modelData.title.length > 0
                    Layout.fillWidth: true
                    wrapMode: Text.WrapAtWordBoundaryOrAnywhere
                    text: section.modelData.title
                    textFormat: Text.PlainText
                    color: WindowPalette.accentText
                    font.pixelSize: 11
                    font.bold: true
                    font.letterSpacing: 1.1
                }
                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: 6
                    Repeater {
                        model: section.modelData.items
                        RowLayout {
                            id: item
                            required property string modelData
                            Layout.fillWidth: true
                            spacing: 8
                            Text {
                                Layout.alignment: Qt.AlignTop
                                text: "\u2022"
                                color: WindowPalette.muted
                                font.pixelSize: 13
                                Accessible.ignored: true
                            }
                            Text {
                                objectName: "item"
                                Layout.fillWidth: true
                                text: item.modelData
                                textFormat: Text.PlainText
                                color: WindowPalette.text2
                                font.pixelSize: 13
                                lineHeightMode: Text.FixedHeight
                                lineHeight: 19
                                wrapMode: Text.WrapAtWordBoundaryOrAnywhere
                            }
                        }
                    }
                }
            }
        }
        Text {
            objectName: "notesEmpty"
            visible: text.length > 0
            Layout.fillWidth: true
            text: box.model.notesEmptyText
            textFormat: Text.PlainText
            color: WindowPalette.muted
            font.pixelSize: 13
            wrapMode: Text.WrapAtWordBoundaryOrAnywhere
        }
    }
}
