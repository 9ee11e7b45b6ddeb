import QtQuick
import Vimsel.Kit

// Text too long to lay out whole, framed like an editor `viewHeight`
// high: its pieces laid out as they scroll into view (LongTextView).
Rectangle {
    id: frame
    property alias pieces: view.pieces
    property alias piece: view.piece
    property real viewHeight: 120
    implicitWidth: 320
    implicitHeight: viewHeight
    radius: 8
    color: WindowPalette.card
    border.width: 1
    border.color: WindowPalette.lineStrong

    LongTextView {
        id: view
        x: 5
        y: 6
        width: parent.width - 10
        height: parent.height - 12
    }
}
