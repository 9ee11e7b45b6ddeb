import QtQuick
import Vimsel.Kit
import Vimsel.Notch

// A switch.
Rectangle {
    id: toggle
    property bool checked: false
    // What it switches, as a screen reader says it.
    property string label
    signal toggled(bool checked)

    implicitWidth: 36
    implicitHeight: 22
    radius: 11
    color: checked ? NotchKit.accent : NotchKit.edge
    Accessible.role: Accessible.CheckBox
    Accessible.name: label
    Accessible.checked: checked
    Accessible.description: checked ? "On" : "Off"

    Rectangle {
        width: 18
        height: 18
        radius: 9
        y: 2
        x: toggle.checked ? toggle.width - width - 2 : 2
        color: "white"
        Behavior on x {
            enabled: !NotchKit.reduceMotion
            NumberAnimation { duration: 150; easing.type: Easing.OutQuad }
        }
        Rectangle { // the shadow
            z: -1
            anchors.fill: parent
            anchors.topMargin: 1
            anchors.bottomMargin: -1
            radius: 9
            color: Qt.rgba(0, 0, 0, 0.25)
        }
    }
    MouseArea {
        anchors.fill: parent
        onClicked: {
            toggle.checked = !toggle.checked
            toggle.toggled(toggle.checked)
        }
    }
}
