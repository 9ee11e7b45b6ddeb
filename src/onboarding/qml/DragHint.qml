import QtQuick
import Vimsel.Onboarding

// An icon's ghost sliding toward a list in another window, fading as it
// rises, over and over; still while pictures are rendered (read once, as
// it appears).
Item {
    id: hint
    property bool towardLeft: false
    property alias source: ghost.source
    property bool moving: false
    property bool still: false
    implicitWidth: 56
    implicitHeight: 56
    Component.onCompleted: {
        still = DragHintLook.still()
        if (!still)
            slide.start()
    }

    Image {
        id: ghost
        objectName: "dragGhost"
        width: 56
        height: 56
        fillMode: Image.PreserveAspectFit
        x: DragHintLook.shift(hint.towardLeft) + DragHintLook.offsetX(hint.moving, hint.towardLeft, hint.still)
        y: DragHintLook.offsetY(hint.moving)
        opacity: DragHintLook.opacity(hint.moving)
    }

    SequentialAnimation {
        id: slide
        loops: Animation.Infinite
        PropertyAction { target: hint; property: "moving"; value: false }
        PropertyAction { target: ghost; property: "x"; value: DragHintLook.shift(hint.towardLeft) }
        PropertyAction { target: ghost; property: "y"; value: 0 }
        PropertyAction { target: ghost; property: "opacity"; value: DragHintLook.opacity(false) }
        PauseAnimation { duration: 400 }
        ParallelAnimation {
            NumberAnimation {
                target: ghost; property: "x"; duration: 1500; easing.type: Easing.InOutQuad
                to: DragHintLook.shift(hint.towardLeft) + DragHintLook.offsetX(true, hint.towardLeft, false)
            }
            NumberAnimation {
                target: ghost; property: "y"; duration: 1500; easing.type: Easing.InOutQuad
                to: DragHintLook.offsetY(true)
            }
            NumberAnimation {
                target: ghost; property: "opacity"; duration: 1500; easing.type: Easing.InOutQuad
                to: DragHintLook.opacity(true)
            }
        }
    }
}
