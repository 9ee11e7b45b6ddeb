import QtQuick
import Vimsel.JobPage

// A block that fades in rising 8 pt the first time it shows; at once with
// Reduce Motion.
Item {
    id: root
    required property var block
    property QtObject page

    readonly property bool reduce: PageKit.reduceMotion()
    property real shown: reduce ? 1 : 0

    implicitHeight: view.height
    opacity: shown

    BlockView {
        id: view
        objectName: "blockView"
        width: root.width
        y: root.reduce ? 0 : 8 * (1 - root.shown)
        block: root.block
        page: root.page
    }
    NumberAnimation on shown {
        running: !root.reduce
        from: 0
        to: 1
        duration: 280
        easing.type: Easing.OutQuad
    }
}
