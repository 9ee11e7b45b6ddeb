import QtQuick
import Vimsel.Kit

// A stored text too long to edit (a long LongTextValue), in place of its
// editor: its start on one line, or its pieces `viewHeight` high, then the
// line that says how large it is. A secret shows only that line.
Column {
    id: shown
    required property LongTextValue value
    // At 0, one line.
    property real viewHeight: 0
    property bool secret: false
    property color textColor: WindowPalette.text
    property font font
    spacing: 4
    Accessible.role: Accessible.StaticText
    Accessible.name: value.sizeLine

    Text {
        objectName: "longStart"
        visible: !shown.secret && shown.viewHeight <= 0
        width: shown.width
        text: visible ? shown.value.shown : ""
        textFormat: Text.PlainText
        maximumLineCount: 1
        elide: Text.ElideRight
        color: shown.textColor
        font: shown.font
    }
    LongTextView {
        visible: !shown.secret && shown.viewHeight > 0
        width: shown.width
        height: visible ? shown.viewHeight : 0
        pieces: visible ? shown.value.pieces : []
        textColor: shown.textColor
        pixelSize: shown.font.pixelSize
    }
    Text {
        objectName: "sizeLine"
        width: shown.width
        text: shown.value.sizeLine
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        color: WindowPalette.muted
        font.pixelSize: 12
    }
}
