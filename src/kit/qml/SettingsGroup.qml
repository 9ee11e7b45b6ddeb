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
    SettingsGroupNote {
        text: group.note
    }
}
