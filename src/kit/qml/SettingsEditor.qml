import QtQuick
import QtQuick.Controls.Basic
import Vimsel.Kit

// A framed multi-line editor exactly `editorHeight` high. Every edit
// reports the stored text with the user's change through `edited`; a text
// the editor cannot hold exactly stays as stored until then (EditorGuard).
// A text too long to lay out whole (LongText) is not edited here: its
// pieces show in the frame with a line under it saying how large it is
// (SettingsLongValue), and a paste or drop that would make the text so is
// reported whole instead of typed in.
Rectangle {
    id: frame
    property string text
    property real editorHeight: 120
    signal edited(string text)
    implicitWidth: 320
    implicitHeight: editorHeight + (shownText.isLong ? longForm.implicitHeight - editorHeight + 12 : 0)
    radius: 8
    color: WindowPalette.card
    border.width: 1
    border.color: WindowPalette.lineStrong
    LongTextValue {
        id: shownText
        text: frame.text
    }
    ScrollView {
        visible: !shownText.isLong
        x: 5
        y: 6
        width: parent.width - 10
        height: parent.height - 12
        TextArea {
            id: editor
            objectName: "editor"
            padding: 0
            background: null
            wrapMode: TextEdit.Wrap
            color: WindowPalette.text
            font.pixelSize: 13
            selectByMouse: true
            activeFocusOnTab: true
            KeyNavigation.priority: KeyNavigation.BeforeItem
        }
    }
    EditorGuard {
        editor: editor
        // Never the long text: the editor would lay it out whole.
        text: shownText.editable
        onEdited: text => frame.edited(text)
    }
    SettingsLongValue {
        id: longForm
        visible: shownText.isLong
        x: 5
        y: 6
        width: parent.width - 10
        value: shownText
        viewHeight: frame.editorHeight - 12
        font.pixelSize: 13
    }
}
