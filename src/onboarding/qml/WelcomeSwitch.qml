import QtQuick
import Vimsel.Onboarding

// A toggle switch; `label` is only read by assistive technology.
Rectangle {
    id: toggle
    property bool isOn: false
    property string label
    signal toggled(bool isOn)
    implicitWidth: 36
    implicitHeight: 22
    radius: 11
    color: isOn ? WelcomeLook.accent : (WelcomeLook.dark ? "#4A4A58" : WelcomeLook.strongLine)
    Accessible.role: Accessible.CheckBox
    Accessible.name: label
    Accessible.checkable: true
    Accessible.checked: isOn
    Accessible.description: isOn ? "On" : "Off"
    Behavior on color { ColorAnimation { duration: 150; easing.type: Easing.OutQuad } }

    Rectangle {
        id: knob
        width: 18
        height: 18
        radius: 9
        y: 2
        x: toggle.isOn ? toggle.width - width - 2 : 2
        color: "white"
        border.width: 0.5
        border.color: Qt.rgba(0, 0, 0, 0.25)
        Behavior on x { NumberAnimation { duration: 150; easing.type: Easing.OutQuad } }
    }
    MouseArea {
        anchors.fill: parent
        onClicked: {
            toggle.isOn = !toggle.isOn
            toggle.toggled(toggle.isOn)
        }
    }
}
