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
    property alias trailing: header.trailing
    default property alias content: card.data
    Layout.fillWidth: true
    spacing: 6

    SettingsGroupHeader {
        id: header
        title: group.title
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
