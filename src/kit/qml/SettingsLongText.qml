import QtQuick
import QtQuick.Controls.Basic
import Vimsel.Kit

// Text too long to lay out whole, framed like an editor `viewHeight`
// high: its pieces (LongText) in a list of their own, each laid out only as
// it scrolls into view. `piece` draws one piece from its `modelData`.
Rectangle {
    id: frame
    property var pieces: []
    property real viewHeight: 120
    property Component piece: Component {
        TextEdit {
            required property string modelData
            width: ListView.view ? ListView.view.width : 0
            text: modelData
            textFormat: TextEdit.PlainText
            readOnly: true
            selectByMouse: true
            wrapMode: TextEdit.Wrap
            color: WindowPalette.text
            font.pixelSize: 13
        }
    }
    implicitWidth: 320
    implicitHeight: viewHeight
    radius: 8
    color: WindowPalette.card
    border.width: 1
    border.color: WindowPalette.lineStrong

    ListView {
        objectName: "pieces"
        x: 5
        y: 6
        width: parent.width - 10
        height: parent.height - 12
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        // Pieces are made once the width is known: at no width each would
        // lay out as one line, and many would be made to fill the view.
        model: width > 0 ? frame.pieces : []
        delegate: frame.piece
        ScrollBar.vertical: ScrollBar { policy: ScrollBar.AsNeeded }
    }
}
