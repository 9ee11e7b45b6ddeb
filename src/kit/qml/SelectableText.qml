import QtQuick
import Vimsel.Kit

// Plain text the user may select and copy but not edit, wrapping to its
// width, drawn in the colours and font it is given. A text too long to lay
// out whole (LongText) shows as its pieces `longHeight` high, each laid
// out as it scrolls into view. Whoever writes styled runs into it reaches
// its document.
Item {
    id: shown
    property string text
    property color color: WindowPalette.text
    property alias font: edit.font
    property alias selectionColor: edit.selectionColor
    property alias selectedTextColor: edit.selectedTextColor
    property alias wrapMode: edit.wrapMode
    property alias horizontalAlignment: edit.horizontalAlignment
    property real longHeight: 240
    readonly property alias textDocument: edit.textDocument
    // What its document holds, styled runs written into it included.
    readonly property alias documentText: edit.text
    readonly property alias hoveredLink: edit.hoveredLink
    readonly property alias lineCount: edit.lineCount
    signal linkActivated(string link)
    implicitWidth: shownText.isLong ? 200 : edit.implicitWidth
    implicitHeight: shownText.isLong ? pieces.height : edit.implicitHeight
    baselineOffset: edit.baselineOffset
    Accessible.role: Accessible.StaticText
    Accessible.name: shownText.shown

    LongTextValue {
        id: shownText
        text: shown.text
    }
    TextEdit {
        id: edit
        objectName: "text"
        visible: !shownText.isLong
        width: shown.width
        // Never the long text: it would be laid out whole.
        text: shownText.editable
        textFormat: TextEdit.PlainText
        readOnly: true
        selectByMouse: true
        wrapMode: TextEdit.Wrap
        color: shown.color
        onLinkActivated: link => shown.linkActivated(link)
    }
    LongTextView {
        id: pieces
        visible: shownText.isLong
        width: shown.width
        height: visible ? shown.longHeight : 0
        pieces: visible ? shownText.pieces : []
        textColor: shown.color
        pixelSize: edit.font.pixelSize
    }
}
