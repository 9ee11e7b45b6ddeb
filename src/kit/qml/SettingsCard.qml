import QtQuick
import QtQuick.Layouts
import Vimsel.Kit

// A stand-alone card on the field fill.
Rectangle {
    id: cardBox
    property real padding: 14
    default property alias content: column.data
    Layout.fillWidth: true
    implicitWidth: column.implicitWidth + 2 * padding
    implicitHeight: column.implicitHeight + 2 * padding
    radius: 14
    color: WindowPalette.card
    border.width: 1
    border.color: WindowPalette.line
    ColumnLayout {
        id: column
        x: cardBox.padding
        y: cardBox.padding
        width: parent.width - 2 * cardBox.padding
    }
}
