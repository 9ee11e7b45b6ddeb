import QtQuick
import QtQuick.Controls.Basic
import Vimsel.Kit

// A bare switch in the accent; `label` is its accessible name. Flipping it
// asks for the new value through `toggled`; `checked` follows the binding.
AbstractButton {
    id: control
    property bool on: false
    property string label
    signal toggled(bool value)
    implicitWidth: 38
    implicitHeight: 22
    activeFocusOnTab: true
    Accessible.role: Accessible.CheckBox
    Accessible.name: label
    Accessible.checked: on
    Keys.onReturnPressed: control.clicked()
    onClicked: control.toggled(!control.on)

    background: Rectangle {
        radius: height / 2
        color: control.on ? WindowPalette.accent : WindowPalette.lineStrong
        SettingsFocusRing { visible: control.visualFocus }
        Rectangle {
            objectName: "knob"
            width: 18
            height: 18
            radius: 9
            y: 2
            x: control.on ? parent.width - width - 2 : 2
            color: "white"
        }
    }
}
