import QtQuick
import QtQuick.Layouts
import Vimsel.Kit

// Words and key caps in one line that never wraps: `parts` are
// {"word": text} or {"key": text}.
RowLayout {
    id: keyLine
    property var parts: []
    spacing: 4
    Repeater {
        model: keyLine.parts
        Loader {
            required property var modelData
            Layout.alignment: Qt.AlignVCenter
            sourceComponent: modelData.key !== undefined ? keyPart : wordPart
            property string partText: modelData.key !== undefined ? modelData.key : modelData.word
        }
    }
    Component {
        id: wordPart
        Text {
            text: parent ? parent.partText : ""
            textFormat: Text.PlainText
            color: WindowPalette.text2
            font.pixelSize: 12
        }
    }
    Component {
        id: keyPart
        SettingsKey { text: parent ? parent.partText : "" }
    }
}
