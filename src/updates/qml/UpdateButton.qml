import QtQuick
import Vimsel.Kit

// A capsule button: the filled brand button, or the small secondary one.
Rectangle {
    id: button
    property string label
    property bool brand: true
    signal clicked()

    implicitWidth: text.implicitWidth + (brand ? 32 : 20)
    implicitHeight: text.implicitHeight + (brand ? 14 : 10)
    radius: height / 2
    color: brand ? Qt.rgba(WindowPalette.accent.r, WindowPalette.accent.g, WindowPalette.accent.b,
                           area.pressed ? 0.8 : 1)
                 : (area.pressed ? WindowPalette.bar : WindowPalette.raised)
    border.width: brand ? 0 : 1
    border.color: WindowPalette.line
    Accessible.role: Accessible.Button
    Accessible.name: label
    Accessible.onPressAction: button.clicked()

    Text {
        id: text
        anchors.centerIn: parent
        text: button.label
        textFormat: Text.PlainText
        color: button.brand ? BrandColors.buttonLabel : WindowPalette.ink
        font.pixelSize: button.brand ? 13 : 12
        font.weight: Font.DemiBold
    }
    MouseArea {
        id: area
        anchors.fill: parent
        onClicked: button.clicked()
    }
}
