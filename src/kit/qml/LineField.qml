import QtQuick
import QtQuick.Controls.Basic
import Vimsel.Kit

// One line the user types (a task, an answer, a question, a search),
// unframed, drawn in the colours and font it is given. Every edit reports
// the stored text with the user's change through `edited` (EditorGuard):
// a paste, drop or input method's text that would make it too long to lay
// out whole (LongText) is reported whole without reaching the editor, and
// a text that long shows as its start and a line that says how large it
// is, not edited here. The text is laid out once: while the field has no
// focus it shows as a line ending in "…" when wider than the field (not a
// password), and the editor holds it only while it has the focus.
FocusScope {
    id: line
    property string text
    property string placeholder
    // What screen readers call it; the placeholder by default.
    property string accessibleName: placeholder
    property color placeholderColor: WindowPalette.muted
    property color color: WindowPalette.text
    property alias selectionColor: editor.selectionColor
    property alias selectedTextColor: editor.selectedTextColor
    property alias font: editor.font
    property alias echoMode: editor.echoMode
    property alias inputMethodHints: editor.inputMethodHints
    property alias horizontalAlignment: editor.horizontalAlignment
    property alias verticalAlignment: editor.verticalAlignment
    property alias leftPadding: editor.leftPadding
    property alias rightPadding: editor.rightPadding
    property alias readOnly: editor.readOnly
    property alias maximumLength: editor.maximumLength
    // The editor, for what reaches into it (the cursor, the selection).
    readonly property Item input: editor
    readonly property bool elides: editor.echoMode === TextInput.Normal && !editor.activeFocus
    signal edited(string text)
    signal accepted()
    // Every key before the editor takes it; set `accepted` to keep it.
    signal keyPressed(var event)
    implicitWidth: shownText.isLong ? 200 : elides ? shown.implicitWidth : editor.implicitWidth
    implicitHeight: shownText.isLong ? longForm.implicitHeight : editor.implicitHeight

    LongTextValue {
        id: shownText
        text: line.text
    }
    TextField {
        id: editor
        visible: !shownText.isLong
        focus: true
        width: line.width
        height: line.height
        padding: 0
        background: null
        color: line.color
        placeholderText: guard.active || line.text.length === 0 ? line.placeholder : ""
        placeholderTextColor: line.placeholderColor
        selectByMouse: true
        Accessible.name: line.accessibleName
        Keys.priority: Keys.BeforeItem
        Keys.onPressed: event => line.keyPressed(event)
        onAccepted: line.accepted()
    }
    EditorGuard {
        id: guard
        editor: editor
        // Never the long text: the editor would lay it out whole.
        text: shownText.editable
        active: !line.elides
        onEdited: text => line.edited(text)
    }
    Text {
        id: shown
        objectName: "elided"
        visible: line.elides && !shownText.isLong
        width: editor.width
        height: editor.height
        leftPadding: editor.leftPadding
        rightPadding: editor.rightPadding
        horizontalAlignment: editor.horizontalAlignment
        verticalAlignment: editor.verticalAlignment
        text: visible ? shownText.editable : ""
        textFormat: Text.PlainText
        elide: Text.ElideRight
        maximumLineCount: 1
        color: line.color
        font: editor.font
    }
    SettingsLongValue {
        id: longForm
        visible: shownText.isLong
        width: line.width
        value: shownText
        secret: editor.echoMode !== TextInput.Normal
        textColor: line.color
        font: editor.font
    }
}
