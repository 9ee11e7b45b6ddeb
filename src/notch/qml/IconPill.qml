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
    Accessible.onPressAction: pill.clicked()

    StrokeSymbol {
        anchors.centerIn: parent
        name: pill.symbol
        width: pill.symbol === "xmark" ? 10 : 13
        height: width
        pointSize: pill.symbol === "xmark" ? 10 : 13
        color: NotchKit.white
    }
    MouseArea {
        id: mouse
        anchors.fill: parent
        hoverEnabled: true
        onClicked: pill.clicked()
    }
}
