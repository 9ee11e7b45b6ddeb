import QtQuick
import Vimsel.Island

// The island's text button: primary (orange), panel (key face) or inverse (white).
Item {
    id: button
    property string title
    property string kind: "panel"
    signal clicked()
    implicitWidth: label.implicitWidth + 28
    implicitHeight: 32
    opacity: !enabled ? 0.45 : area.pressed ? 0.8 : 1
    Accessible.role: Accessible.Button
    Accessible.name: title
    Accessible.onPressAction: if (button.enabled) button.clicked()
    Rectangle {
        anchors.fill: parent
        radius: 10
        color: button.kind === "primary" ? IslandPalette.orange : button.kind === "inverse" ? IslandPalette.white : IslandPalette.keyFace
        border.width: button.kind === "panel" ? 1 : 0
        border.color: IslandPalette.keyEdge
    }
    Text {
        id: label
        anchors.centerIn: parent
        text: button.title
        textFormat: Text.PlainText
        color: button.kind === "panel" ? IslandPalette.white : IslandPalette.ink
        font.family: IslandPalette.family
        font.pixelSize: 13
        font.weight: Font.DemiBold
    }
    MouseArea { id: area; anchors.fill: parent; enabled: button.enabled; onClicked: button.clicked() }
}
