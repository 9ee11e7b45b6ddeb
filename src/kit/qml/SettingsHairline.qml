import QtQuick
import Vimsel.Kit

// The 1-point divider line laid over the top edge of a row, block, empty
// state or footer.
Rectangle {
    anchors.left: parent.left
    anchors.right: parent.right
    anchors.top: parent.top
    height: 1
    color: WindowPalette.line
}
