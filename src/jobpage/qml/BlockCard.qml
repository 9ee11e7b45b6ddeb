import QtQuick
import Vimsel.JobPage

// The card every page block sits in: white, radius 12, a hairline edge
// inside, and with `accent` a 4 pt stripe down its leading edge that the
// content clears.
Item {
    id: root
    default property alias content: holder.data
    property bool accent: false
    property real topInset: 14
    property real leadingInset: 16
    property real bottomInset: 14
    property real trailingInset: 16
    // The width the content is laid out in.
    readonly property real contentWidth: width - holder.x - trailingInset

    implicitHeight: holder.childrenRect.height + topInset + bottomInset

    Rectangle {
        anchors.fill: parent
        radius: 12
        color: PageKit.card
    }
    Item {
        visible: root.accent
        width: 4
        height: parent.height
        clip: true
        Rectangle {
            width: 24
            height: parent.height
            radius: 12
            color: PageKit.accent
        }
    }
    Item {
        id: holder
        x: root.leadingInset + (root.accent ? 4 : 0)
        y: root.topInset
        width: root.contentWidth
        height: childrenRect.height
    }
    Rectangle {
        anchors.fill: parent
        radius: 12
        color: "transparent"
        border.width: 1
        border.color: PageKit.line
    }
}
