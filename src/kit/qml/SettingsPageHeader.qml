import QtQuick
import QtQuick.Layouts
import Vimsel.Kit

// A page's title row: the heading, and the trailing items at its top right.
RowLayout {
    id: header
    property alias title: heading.title
    property alias lede: heading.lede
    property alias trailing: trailingRow.data
    objectName: "header"
    Layout.fillWidth: true
    spacing: 16

    SettingsTitle {
        id: heading
        Layout.alignment: Qt.AlignTop
        Layout.fillWidth: true
    }
    RowLayout {
        id: trailingRow
        Layout.alignment: Qt.AlignTop
        spacing: 8
    }
}
