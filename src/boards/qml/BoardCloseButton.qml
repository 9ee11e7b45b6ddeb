import QtQuick
import Vimsel.Boards

// The round close control: a cross on a soft circle, dark under the pointer.
Item {
    id: button
    property real s: 1
    property string label: ""
    // The disc's colour away from the pointer.
    property color rest: "#F4F4EF"
    signal clicked()
    width: 28 * s
    height: 28 * s
    Accessible.role: Accessible.Button
    Accessible.name: label
    Accessible.onPressAction: button.clicked()

    Rectangle {
        id: disc
        anchors.fill: parent
        radius: width / 2
        color: area.containsMouse ? "#16161D" : button.rest
        Behavior on color { ColorAnimation { duration: 120; easing.type: Easing.OutQuad } }
    }
    BoardSymbol {
        anchors.centerIn: parent
        width: 11 * button.s
        height: 11 * button.s
        name: "xmark"
        weight: 1.7 * button.s
        color: area.containsMouse ? "white" : "#5B5B66"
    }
    MouseArea {
        id: area
        anchors.fill: parent
        hoverEnabled: true
        onClicked: button.clicked()
    }
}
