import QtQuick
import Vimsel.Kit
import Vimsel.Cards
import Vimsel.Results

// The first output's picture, already cut to its rounded square, with a
// hairline inside its edge.
Item {
    id: thumb
    property ResultCardLook look
    property real side: 52
    property real radius: 9
    implicitWidth: side
    implicitHeight: side
    Accessible.role: Accessible.Graphic
    Accessible.name: look ? look.thumbnailLabel : ""

    ThumbnailItem {
        anchors.fill: parent
        // Without a look the image is reset to none.
        image: thumb.look ? thumb.look.thumbnail : undefined
    }
    Rectangle {
        anchors.fill: parent
        radius: thumb.radius
        color: "transparent"
        border.color: NotchKit.edge
        border.width: 1
    }
}
