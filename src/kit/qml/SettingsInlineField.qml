import QtQuick
import QtQuick.Controls.Basic
import Vimsel.Kit

// A borderless field in running content (an item's name, a word): one
// line, or growing up to `maxLines` when above 0. Every edit reports the
// stored text with the user's change through `edited`; a text the editor
// cannot hold exactly stays as stored until then (EditorGuard). A text too
// long to lay out whole (LongText) is not edited here: it shows as
// SettingsLongValue, and a paste or drop that would make the text so is
// reported whole instead of typed in. One line is laid out once: while the
// field has no focus it shows as a line that ends in "…" when wider than
// the field, and the editor holds it only while it has the focus.
FocusScope {
    id: field
    property string text
    property string placeholder
    property int maxLines: 0
    property alias font: editor.font
    property color color: WindowPalette.text
    property alias leftPadding: editor.leftPadding
    property alias rightPadding: editor.rightPadding
    readonly property real lineHeight: editor.font.pixelSize * 1.3
    // The line shows in the editor's place.
    readonly property bool elided: maxLines <= 0 && !editor.activeFocus
    signal edited(string text)
    implicitWidth: shownText.isLong ? 200
                   : elided ? line.implicitWidth + editor.leftPadding + editor.rightPadding : editor.implicitWidth
    implicitHeight: shownText.isLong ? longForm.implicitHeight : editor.height

    LongTextValue {
        id: shownText
        text: field.text
    }
    TextArea {
        id: editor
        objectName: "editor"
        visible: !shownText.isLong
        focus: true
        width: field.width
        padding: 0
        background: null
        placeholderText: guard.active || field.text.length === 0 ? field.placeholder : ""
        placeholderTextColor: WindowPalette.muted
        color: field.color
        font.pixelSize: 13
        clip: field.maxLines <= 0
        wrapMode: field.maxLines > 0 ? TextEdit.Wrap : TextEdit.NoWrap
        height: field.maxLines > 0 ? Math.min(implicitHeight, field.maxLines * field.lineHeight) : implicitHeight
        selectByMouse: true
        activeFocusOnTab: true
        Accessible.name: field.placeholder
        // One line: Return ends nothing and adds no line.
        Keys.onReturnPressed: event => event.accepted = field.maxLines <= 0
    }
    EditorGuard {
        id: guard
        editor: editor
        // Never the long text: the editor would lay it out whole.
        text: shownText.editable
        active: !field.elided
        onEdited: text => field.edited(text)
    }
    Text {
        id: line
        objectName: "elided"
        visible: field.elided && !shownText.isLong
        width: editor.width
        leftPadding: editor.leftPadding
        rightPadding: editor.rightPadding
        text: visible ? shownText.editable : ""
        textFormat: Text.PlainText
        elide: Text.ElideRight
        maximumLineCount: 1
        color: field.color
        font: editor.font
    }
    SettingsLongValue {
        id: longForm
        visible: shownText.isLong
        width: field.width
        value: shownText
        viewHeight: field.maxLines > 0 ? field.maxLines * field.lineHeight : 0
        textColor: field.color
        font: editor.font
    }
}
