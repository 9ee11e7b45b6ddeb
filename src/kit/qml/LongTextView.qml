import QtQuick
import QtQuick.Controls.Basic
import Vimsel.Kit

// Text too long to lay out whole: its pieces (LongText) in a list of their
// own, each laid out only as it scrolls into view. `piece` draws one piece
// from its `modelData`; by default as selectable plain text.
ListView {
    id: view
    property var pieces: []
    property color textColor: WindowPalette.text
    property real pixelSize: 13
    property Component piece: Component {
        TextEdit {
            required property string modelData
            width: ListView.view ? ListView.view.width : 0
            text: modelData
            textFormat: TextEdit.PlainText
            readOnly: true
            selectByMouse: true
            wrapMode: TextEdit.Wrap
            color: view.textColor
            font.pixelSize: view.pixelSize
        }
    }
    objectName: "pieces"
    clip: true
    boundsBehavior: Flickable.StopAtBounds
    // Pieces are made once the width is known: at no width each would
    // lay out as one line, and many would be made to fill the view.
    model: width > 0 ? pieces : []
    delegate: piece
    ScrollBar.vertical: ScrollBar { policy: ScrollBar.AsNeeded }
}
