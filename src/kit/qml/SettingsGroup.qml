import QtQuick
import QtQuick.Layouts
import Vimsel.Kit

// A titled group card: the header line (title and trailing items), the
// rows on `fill` in a rounded card, and the note under it.
ColumnLayout {
    id: group
    property string title
    property string note
    property color fill: WindowPalette.card
    property alias trailing: trailingRow.data
    default property alias content: card.data
    Layout.fillWidth: true
    spacing: 6

    RowLayout {
        objectName: "header"
        visible: SettingsKit.groupHeader(group.title, trailingRow.children.length > 0)
        Layout.fillWidth: true
        Layout.leftMargin: 2
        Layout.rightMargin: 2
        Text {
            visible: group.title.length > 0
            text: group.title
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
    Rectangle {
        objectName: "card"
        Layout.fillWidth: true
        implicitHeight: card.implicitHeight
        radius: 14
        color: group.fill
        border.width: 1
        border.color: WindowPalette.line
        clip: true
        ColumnLayout {
            id: card
            width: parent.width
            spacing: 0
        }
    }
    Text {
        objectName: "note"
        visible: group.note.length > 0
        Layout.fillWidth: true
        Layout.leftMargin: 2
        Layout.rightMargin: 2
        text: group.note
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        color: WindowPalette.muted
        font.pixelSize: 12 // 11.5 points, at the nearest whole pixel
    }
}
