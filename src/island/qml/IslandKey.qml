import QtQuick
import Vimsel.Island

// One key cap: at least 20 wide, 20 tall, a lip below the face.
Item {
    id: key
    property string label
    implicitWidth: Math.max(20, caption.implicitWidth + 10)
    implicitHeight: 20
    Rectangle { anchors.fill: parent; anchors.topMargin: 1; radius: 5; color: IslandPalette.keyEdge }
    Rectangle { anchors.fill: parent; anchors.bottomMargin: 1; radius: 5; color: IslandPalette.keyFace; border.color: IslandPalette.keyEdge; border.width: 1 }
    Text {
        id: caption
        anchors.centerIn: parent
        text: key.label
        textFormat: Text.PlainText
        color: IslandPalette.white
        font.family: IslandPalette.family
        font.pixelSize: 11
        font.weight: Font.DemiBold
    }
}
