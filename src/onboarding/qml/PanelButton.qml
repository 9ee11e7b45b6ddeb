import QtQuick
import Vimsel.Onboarding

// The button of the small dark guide panels; 80 % opaque while pressed.
Rectangle {
    id: button
    property string text
    signal clicked()
    implicitWidth: label.implicitWidth + 28
    implicitHeight: 32
    radius: 10
    color: WelcomeLook.dark ? Qt.rgba(52 / 255, 52 / 255, 63 / 255, 1) : Qt.rgba(38 / 255, 38 / 255, 47 / 255, 1)
    border.width: 1
    border.color: WelcomeLook.dark ? Qt.rgba(74 / 255, 74 / 255, 88 / 255, 1) : Qt.rgba(58 / 255, 58 / 255, 70 / 255, 1)
    opacity: area.pressed ? 0.8 : 1
    Accessible.role: Accessible.Button
    Accessible.name: text
    Accessible.onPressAction: button.clicked()

    Text {
        id: label
        anchors.centerIn: parent
        text: button.text
        textFormat: Text.PlainText
        color: "white"
        font.pixelSize: 13
        font.weight: Font.DemiBold
    }
    MouseArea {
        id: area
        objectName: "panelButtonArea"
        anchors.fill: parent
        onClicked: button.clicked()
    }
}
