import QtQuick
import QtQuick.Layouts
import Vimsel.Kit

// The empty state of a list inside a group.
Item {
    id: empty
    property string title
    property string text
    Layout.fillWidth: true
    implicitHeight: column.implicitHeight + 28
    SettingsHairline {}
    ColumnLayout {
        id: column
        x: 14
        y: 14
        width: parent.width - 28
        spacing: 4
        Text {
            text: empty.title
            textFormat: Text.PlainText
            color: WindowPalette.text
            font.pixelSize: 13
            font.weight: Font.DemiBold
        }
        Text {
            Layout.fillWidth: true
            text: empty.text
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            color: WindowPalette.muted
            font.pixelSize: 12
        }
    }
}
