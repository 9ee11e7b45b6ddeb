import QtQuick
import QtQuick.Layouts
import Vimsel.Kit

Rectangle {
    id: inset
    property real spacing: 6
    default property alias content: rows.data
    Layout.fillWidth: true
    implicitHeight: rows.implicitHeight + 20
    radius: 12
    color: NotchKit.raisedFill
    ColumnLayout {
        id: rows
        anchors.fill: parent
        anchors.topMargin: 10
        anchors.bottomMargin: 10
        anchors.leftMargin: 12
        anchors.rightMargin: 12
        spacing: inset.spacing
    }
}
