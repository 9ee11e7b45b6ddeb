import QtQuick
import Vimsel.Kit
import QtQuick.Controls.Basic
import Vimsel.JobPage

// A bezel-less symbol button of the page header.
Item {
    id: root
    property string symbol
    property real size: 14
    property string help
    signal clicked()

    implicitWidth: 30
    implicitHeight: 30
    Accessible.role: Accessible.Button
    Accessible.name: help
    Accessible.onPressAction: root.clicked()

    StrokeSymbol {
        anchors.centerIn: parent
        width: root.size
        height: root.size
        name: root.symbol
        pointSize: root.size
        color: PageKit.inkSoft
    }
    MouseArea {
        id: area
        anchors.fill: parent
        hoverEnabled: true
        onClicked: root.clicked()
    }
    ToolTip.visible: area.containsMouse
    ToolTip.delay: 600
    ToolTip.text: help
}
