import QtQuick
import Vimsel.Cards

// A Talk panel's card: the content padded 18 by 16 in a frame `width` wide.
Item {
    id: card
    property real cardWidth: 360
    default property alias content: holder.data
    implicitWidth: cardWidth
    implicitHeight: holder.childrenRect.height + 32

    Rectangle {
        anchors.fill: parent
        radius: 22
        color: TalkKit.cardFill
        border.width: 1
        border.color: Qt.rgba(1, 1, 1, 0.08)
    }
    Item {
        id: holder
        x: 18
        y: 16
        width: card.cardWidth - 36
        height: childrenRect.height
    }
}
