import QtQuick
import Vimsel.Kit
import Vimsel.Notch

// One screen's marks: the drawn notch growing down from the top edge and
// the line 2 pt under where it ends. Draws only what the state says.
Item {
    id: view
    required property NotchMarkState motion
    required property real notchHeight
    readonly property real amount: Math.max(0, Math.min(1, motion ? motion.amount : 0))
    readonly property real lean: motion ? motion.lean : 0
    implicitWidth: 185
    implicitHeight: notchHeight + 6

    Rectangle { // the drawn notch, square at the top, round at the bottom
        objectName: "notch"
        width: parent.width
        height: view.notchHeight * view.amount
        opacity: Math.min(view.amount * 8, 1)
        color: "black"
        radius: Math.min(view.notchHeight * view.amount / 2, 12)
        Rectangle {
            width: parent.width
            height: Math.min(parent.height, parent.radius)
            color: "black"
        }
    }
    Rectangle { // the line
        objectName: "caret"
        readonly property real maxWidth: view.width
        width: view.amount * (maxWidth - 44) + 44
        height: view.amount + 3
        radius: 2
        y: view.notchHeight + 2
        x: (maxWidth - width) / 2 + Math.min(2 * view.amount, 1) * view.lean * (maxWidth - width) / 2
        color: NotchKit.brand
    }
}
