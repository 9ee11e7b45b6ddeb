import QtQuick
import Vimsel.Kit

// A small rounded button of the shell's cards.
Rectangle {
    id: button
    property string label
    property bool primary: false
    signal clicked()

    implicitWidth: caption.implicitWidth + 24
    implicitHeight: 28
    radius: 14
    color: primary ? Qt.rgba(BrandColors.accent.r, BrandColors.accent.g, BrandColors.accent.b, mouse.pressed ? 0.8 : 1)
                   : Qt.rgba(1, 1, 1, mouse.pressed ? 0.2 : 0.12)
    Accessible.role: Accessible.Button
    Accessible.name: label

    Text {
        id: caption
        anchors.centerIn: parent
        text: button.label
        textFormat: Text.PlainText
        color: "white"
        font.pixelSize: 12
        font.weight: Font.DemiBold
    }
    MouseArea { id: mouse; anchors.fill: parent; onClicked: button.clicked() }
}
