import QtQuick
import Vimsel.Kit
import Vimsel.Notch

// The home panel's window content: the black shape grown from the notch
// and, clipped by it, the content laid out at its open size.
Item {
    id: root
    required property HomeView view
    required property HomeMorphState state
    required property HomeMorph morph
    required property QuickSettingsModel quick

    Item {
        id: outline
        x: (root.width - width) / 2
        width: Math.min(root.width, root.morph.width)
        height: Math.min(root.height, root.morph.height)
        clip: true

        Rectangle {
            y: -root.morph.radius
            width: parent.width
            height: parent.height + root.morph.radius
            radius: root.morph.radius
            color: "black"
            border.width: NotchKit.dark ? 1 : 0
            border.color: NotchKit.edge
        }
        HomePanelContent {
            x: (outline.width - root.state.shape.width) / 2
            view: root.view
            state: root.state
            quick: root.quick
            contentWidth: root.state.shape.width
            opacity: root.morph.reveal
            scale: 0.94 + 0.06 * root.morph.reveal
            transformOrigin: Item.Top
        }
        // Until the shape is open, and while it closes, the content takes no
        // press, hover or wheel. One item stands in front of it, so that
        // opening does not touch every item of the content.
        MouseArea {
            anchors.fill: parent
            visible: !root.state.open
            hoverEnabled: true
            acceptedButtons: Qt.AllButtons
            onWheel: (wheel) => wheel.accepted = true
        }
    }
}
