import QtQuick
import QtQuick.Layouts
import Vimsel.Kit

// A free-form block inside a group, with a hairline on top.
Rectangle {
    id: block
    property color fill: "transparent"
    default property alias content: column.data
    Layout.fillWidth: true
    implicitHeight: column.implicitHeight + 24
    color: fill
    SettingsHairline {}
    ColumnLayout {
        id: column
        x: 14
        y: 12
        width: parent.width - 28
        spacing: 10
    }
}
