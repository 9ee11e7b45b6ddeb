import QtQuick
import QtQuick.Layouts
import Vimsel.Kit
import Vimsel.Notch

// Clear all, with the Escape key cap beside it.
Item {
    id: control
    required property NotchStack stack
    width: 124
    height: 32
    implicitWidth: 124
    implicitHeight: 32

    RowLayout {
        anchors.centerIn: parent
        spacing: 8
        NotchButton {
            objectName: "clearAll"
            kind: "panel"
            text: "Clear all"
            help: "Clear every card except a question still waiting and the countdown"
            onClicked: control.stack.clearAll()
        }
        NotchKeycap {
            text: "esc"
            fill: NotchKit.raisedFill
            Accessible.ignored: true
        }
    }
}
