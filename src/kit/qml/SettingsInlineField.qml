import QtQuick
import QtQuick.Controls.Basic
import Vimsel.Kit

// A borderless field in running content (an item's name, a word): one
// line, or growing up to `maxLines` when above 0. Every keystroke reports
// the text through `edited`. A text too long to lay out whole (LongText)
// is not edited here: it shows as SettingsLongValue, and a paste or drop
// that would make the text so is reported whole instead of typed in. One
// line wider than the field ends in "…" while the field has no focus.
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
    readonly property bool elided: maxLines <= 0 && !editor.activeFocus
                                   && editor.contentWidth > editor.width - editor.leftPadding - editor.rightPadding
    signal edited(string text)
    implicitWidth: shownText.isLong ? 200 : editor.implicitWidth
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
        // Never the long text: the editor would lay it out whole.
        text: shownText.editable
        padding: 0
        background: null
        placeholderText: field.placeholder
        placeholderTextColor: WindowPalette.muted
        // Drawn by the elided line instead while that shows.
        color: field.elided ? "transparent" : field.color
        font.pixelSize: 13
        clip: field.maxLines <= 0
        wrapMode: field.maxLines > 0 ? TextEdit.Wrap : TextEdit.NoWrap
        height: field.maxLines > 0 ? Math.min(implicitHeight, field.maxLines * field.lineHeight) : implicitHeight
        selectByMouse: true
        activeFocusOnTab: true
        Accessible.name: field.placeholder
        // One line: Return ends nothing and adds no line.
        Keys.onReturnPressed: event => event.accepted = field.maxLines <= 0
        onTextChanged: if (text !== shownText.editable) field.edited(text)
        PasteGuard {
            editor: editor
            onLongEdit: text => field.edited(text)
        }
    }
    Text {
        objectName: "elided"
        visible: field.elided
        width: editor.width
        leftPadding: editor.leftPadding
        rightPadding: editor.rightPadding
        text: visible ? editor.text : ""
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
