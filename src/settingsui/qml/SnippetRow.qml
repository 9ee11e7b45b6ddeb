import QtQuick
import QtQuick.Layouts
import Vimsel.Kit

// One saved snippet: its phrase between curly quotes and its text, both
// edited in place, and the remove button.
Rectangle {
    id: row
    property var snippet: ({})
    signal triggerEdited(string text)
    signal expansionEdited(string text)
    signal remove()
    implicitHeight: line.implicitHeight + 16
    color: "transparent"

    SettingsHairline {}
    RowLayout {
        id: line
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.leftMargin: 14
        anchors.rightMargin: 8
        y: 8
        spacing: 12
        RowLayout {
            Layout.alignment: Qt.AlignTop
            Layout.preferredWidth: 170
            Layout.maximumWidth: 170
            spacing: 0
            Text {
                text: "\u201c"
                color: WindowPalette.text
                font.pixelSize: 13
                font.weight: Font.DemiBold
            }
            SettingsInlineField {
                objectName: "snippetTrigger"
                Layout.maximumWidth: 160
                // Set against its quotes.
                leftPadding: 0
                rightPadding: 0
                placeholder: "Trigger"
                text: row.snippet.trigger
                font.weight: Font.DemiBold
                onEdited: text => { if (text !== row.snippet.trigger) row.triggerEdited(text) }
            }
            Text {
                text: "\u201d"
                color: WindowPalette.text
                font.pixelSize: 13
                font.weight: Font.DemiBold
            }
            Item { Layout.fillWidth: true }
        }
        SettingsInlineField {
            objectName: "snippetExpansion"
            Layout.alignment: Qt.AlignTop
            Layout.fillWidth: true
            placeholder: "Text"
            maxLines: 6
            text: row.snippet.expansion
            color: WindowPalette.text2
            onEdited: text => { if (text !== row.snippet.expansion) row.expansionEdited(text) }
        }
        SettingsIconButton {
            objectName: "removeSnippet"
            Layout.alignment: Qt.AlignTop
            symbol: "minus.circle"
            help: row.snippet.removeHelp
            onClicked: row.remove()
        }
    }
}
