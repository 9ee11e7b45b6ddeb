import QtQuick
import Vimsel.Kit
import Vimsel.Notch

// A round icon button's face and its click.
Rectangle {
    id: pill
    property string symbol
    property string help
    signal clicked()
    radius: height / 2
    color: mouse.containsMouse ? NotchKit.edge : NotchKit.raisedFill
    Accessible.role: Accessible.Button
    Accessible.name: help

    StrokeSymbol {
        anchors.centerIn: parent
        visible: pill.symbol === "xmark"
        name: "xmark"
        width: 10
        height: 10
        pointSize: 10
        color: NotchKit.white
    }
    Text {
        anchors.centerIn: parent
        visible: pill.symbol !== "xmark"
        text: pill.symbol === "keyboard" ? "\u2328" : "\u2699"
        color: NotchKit.white
        font.pixelSize: 13
        font.weight: Font.DemiBold
    }
    MouseArea {
        id: mouse
        anchors.fill: parent
        hoverEnabled: true
        onClicked: pill.clicked()
    }
}
