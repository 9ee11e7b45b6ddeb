import QtQuick
import QtQuick.Controls.Basic
import Vimsel.Kit

// A borderless field in running content (an item's name, a word): one
// line, or growing up to `maxLines` when above 0. Every keystroke reports
// the text through `edited`.
TextArea {
    id: field
    property string placeholder
    property int maxLines: 0
    signal edited(string text)
    readonly property real lineHeight: font.pixelSize * 1.3
    padding: 0
    background: null
    placeholderText: placeholder
    placeholderTextColor: WindowPalette.muted
    color: WindowPalette.text
    font.pixelSize: 13
    wrapMode: maxLines > 0 ? TextEdit.Wrap : TextEdit.NoWrap
    height: maxLines > 0 ? Math.min(implicitHeight, maxLines * lineHeight) : implicitHeight
    selectByMouse: true
    activeFocusOnTab: true
    Accessible.name: placeholder
    // One line: Return ends nothing and adds no line.
    Keys.onReturnPressed: event => event.accepted = maxLines <= 0
    onTextChanged: field.edited(text)
}
