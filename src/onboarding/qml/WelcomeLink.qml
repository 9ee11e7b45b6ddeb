import QtQuick
import Vimsel.Onboarding

// A text link such as "Skip the rest".
Text {
    id: link
    property real size: 13
    signal clicked()
    textFormat: Text.PlainText
    color: WelcomeLook.accentText
    font.pixelSize: size
    font.weight: Font.DemiBold
    opacity: area.pressed ? 0.6 : 1
    Accessible.role: Accessible.Link
    Accessible.name: text
    MouseArea {
        id: area
        anchors.fill: parent
        onClicked: link.clicked()
    }
}
