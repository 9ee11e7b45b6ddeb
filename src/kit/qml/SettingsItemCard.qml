import QtQuick
import QtQuick.Layouts
import Vimsel.Kit

// The card of one editable item.
Rectangle {
    id: itemCard
    default property alias content: column.data
    Layout.fillWidth: true
    implicitHeight: column.implicitHeight + 28
    radius: 14
    color: WindowPalette.card
    border.width: 1
    border.color: WindowPalette.line
    ColumnLayout {
        id: column
        x: 14
        y: 14
        width: parent.width - 28
        spacing: 10
    }
}
