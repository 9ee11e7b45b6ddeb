import QtQuick
import Vimsel.Kit

// A notch button of one kind: "panel", "primary", "white" or "chip".
Rectangle {
    id: button
    property string kind: "panel"
    property string text
    property real padding: -1 // below 0: the kind's own
    property string help
    signal clicked()
    readonly property var look: NotchKit.buttonLook(kind)
    readonly property bool hovered: mouse.containsMouse

    implicitWidth: label.implicitWidth + 2 * (padding >= 0 ? padding : look.padding)
    implicitHeight: look.height
    radius: look.radius
    color: NotchKit.buttonFill(kind, hovered, enabled)
    border.color: look.border
    border.width: look.border.a > 0 ? 1 : 0
    opacity: NotchKit.buttonOpacity(mouse.pressed, enabled)
    Accessible.role: Accessible.Button
    Accessible.name: text
    Accessible.description: help
    Accessible.onPressAction: if (button.enabled) button.clicked()

    Text {
        id: label
        anchors.centerIn: parent
        text: button.text
        textFormat: Text.PlainText
        color: button.look.text
        font.pixelSize: button.look.fontSize
        font.weight: button.look.weight
        maximumLineCount: 1
    }
    MouseArea {
        id: mouse
        anchors.fill: parent
        hoverEnabled: true
        enabled: button.enabled
        onClicked: button.clicked()
    }
}
