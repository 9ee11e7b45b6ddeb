import QtQuick
import QtQuick.Layouts
import Vimsel.Kit

// One word of the Dictionary: its term and variants edited in place, the
// "Just added" mark, the "Learned" badge and the remove button.
Rectangle {
    id: row
    property var entry: ({})
    signal termEdited(string text)
    signal soundsLikeEdited(string text)
    signal remove()
    implicitHeight: Math.max(40, line.implicitHeight + 8)
    color: entry.justAdded ? WindowPalette.sunken : "transparent"

    SettingsHairline {}
    RowLayout {
        id: line
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.leftMargin: 14
        anchors.rightMargin: 8
        anchors.verticalCenter: parent.verticalCenter
        spacing: 12
        SettingsInlineField {
            objectName: "wordTerm"
            Layout.preferredWidth: 190
            placeholder: "Word"
            text: row.entry.term
            font.weight: Font.Medium
            onEdited: text => { if (text !== row.entry.term) row.termEdited(text) }
        }
        SettingsInlineField {
            objectName: "wordSoundsLike"
            Layout.fillWidth: true
            placeholder: "heard as"
            text: row.entry.soundsLike
            color: WindowPalette.muted
            onEdited: text => { if (text !== row.entry.soundsLike) row.soundsLikeEdited(text) }
        }
        Text {
            visible: row.entry.justAdded === true
            text: "Just added"
            textFormat: Text.PlainText
            color: WindowPalette.muted
            font.pixelSize: 12
        }
        SettingsBadge {
            visible: row.entry.autoLearned === true
            text: "Learned"
            tone: "butter"
        }
        SettingsIconButton {
            objectName: "removeWord"
            symbol: "minus.circle"
            help: row.entry.removeHelp
            onClicked: row.remove()
        }
    }
}
