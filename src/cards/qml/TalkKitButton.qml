import QtQuick
import Vimsel.Cards

// One of the four Talk button styles.
Item {
    id: button
    property string text
    property int style: TalkKit.Panel
    property alias pressed: hit.pressed
    property string help
    signal clicked()
    readonly property var look: TalkKit.buttonLook(style)
    implicitWidth: label.implicitWidth + 28
    implicitHeight: 32
    opacity: TalkKit.buttonOpacity(enabled)
    Accessible.role: Accessible.Button
    Accessible.name: text.length > 0 ? text : help
    Accessible.onPressAction: if (button.enabled) button.clicked()

    Rectangle {
        visible: button.look.shadow.a > 0
        x: 0; y: 1; width: parent.width; height: parent.height
        radius: 10
        color: button.look.shadow
    }
    Rectangle {
        y: hit.pressed ? 1 : 0
        width: parent.width
        height: parent.height
        radius: 10
        color: TalkKit.buttonFill(button.style, hit.pressed)
        border.width: button.look.edge.a > 0 ? 1 : 0
        border.color: button.look.edge
        Text {
            id: label
            anchors.centerIn: parent
            text: button.text
            textFormat: Text.PlainText
            color: button.look.text
            font.pixelSize: 13
            font.weight: Font.DemiBold
            maximumLineCount: 1
        }
    }
    MouseArea {
        id: hit
        anchors.fill: parent
        enabled: button.enabled
        onClicked: button.clicked()
    }
}
