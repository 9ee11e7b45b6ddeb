import QtQuick
import QtQuick.Layouts
import Vimsel.Kit

// The line over a group card: its title and the trailing items, shown when
// it has either.
RowLayout {
    id: header
    property string title
    property alias trailing: trailingRow.data
    objectName: "header"
    visible: SettingsKit.groupHeader(header.title, trailingRow.children.length > 0)
    Layout.fillWidth: true
    Layout.leftMargin: 2
    Layout.rightMargin: 2

    Text {
        visible: header.title.length > 0
        text: header.title
        textFormat: Text.PlainText
        color: WindowPalette.muted
        font.pixelSize: 12
        font.weight: Font.DemiBold
    }
    Item {
        Layout.fillWidth: true
        Layout.minimumWidth: 8
    }
    RowLayout {
        id: trailingRow
        spacing: 6
    }
}
