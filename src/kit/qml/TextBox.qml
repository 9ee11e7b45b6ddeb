import QtQuick
import QtQuick.Controls.Basic
import Vimsel.Kit

// Lines the user types (a draft, a hand-off, an answer to the interview),
// unframed, as high as its text, drawn in the colours and font it is
// given; whoever places it scrolls it. Every edit reports the stored text
// with the user's change through `edited`, a text the editor cannot hold
// exactly staying as stored until then (EditorGuard). A paste, drop or
// input method's text that would make it too long to lay out whole
// (LongText) is reported whole without reaching the editor, and a text
// that long shows as its pieces `longHeight` high with a line that says
// how large it is, not edited here.
FocusScope {
    id: box
    property string text
    property string placeholder
    // What screen readers call it; the placeholder by default.
    property string accessibleName: placeholder
    property color placeholderColor: WindowPalette.muted
    property color color: WindowPalette.text
    property alias selectionColor: editor.selectionColor
    property alias selectedTextColor: editor.selectedTextColor
    property alias font: editor.font
    property alias wrapMode: editor.wrapMode
    property alias readOnly: editor.readOnly
    property alias inputMethodHints: editor.inputMethodHints
    property alias leftPadding: editor.leftPadding
    property alias rightPadding: editor.rightPadding
    property alias topPadding: editor.topPadding
    property alias bottomPadding: editor.bottomPadding
    property real longHeight: 120
    // The editor, for what reaches into it (the cursor, the selection).
    readonly property Item input: editor
    signal edited(string text)
    // Every key before the editor takes it; set `accepted` to keep it.
    signal keyPressed(var event)
    implicitWidth: shownText.isLong ? 200 : editor.implicitWidth
    implicitHeight: shownText.isLong ? longForm.implicitHeight : editor.implicitHeight

    LongTextValue {
        id: shownText
        text: box.text
    }
    TextArea {
        id: editor
        visible: !shownText.isLong
        focus: true
        width: box.width
        padding: 0
        background: null
        color: box.color
        placeholderText: box.placeholder
        placeholderTextColor: box.placeholderColor
        wrapMode: TextEdit.Wrap
        textFormat: TextEdit.PlainText
        selectByMouse: true
        Accessible.name: box.accessibleName
        Keys.priority: Keys.BeforeItem
        Keys.onPressed: event => box.keyPressed(event)
    }
    EditorGuard {
        editor: editor
        // Never the long text: the editor would lay it out whole.
        text: shownText.editable
        onEdited: text => box.edited(text)
    }
    SettingsLongValue {
        id: longForm
        visible: shownText.isLong
        width: box.width
        value: shownText
        viewHeight: box.longHeight
        textColor: box.color
        font: editor.font
    }
}
