import QtQuick
import QtQuick.Controls.Basic
import Vimsel.Kit

// A framed text field: a password field when `secure`, one that grows
// within `minLines`…`maxLines` when `maxLines` is above 0, else one line.
// `placeholder` is its title and accessible name; the grey text while it
// is empty is `prompt`, else the placeholder. Every edit reports the
// stored text with the user's change through `edited`; a text the editor
// cannot hold exactly stays as stored until then (EditorGuard).
Rectangle {
    id: field
    property string placeholder
    property string text
    property string prompt
    property bool secure: false
    // Input methods keep nothing of what is typed (tokens, secrets).
    property bool sensitive: false
    property int minLines: 0
    property int maxLines: 0
    readonly property string input: SettingsKit.fieldInput(secure, maxLines > 0)
    readonly property bool focused: editor.activeFocus
    readonly property Item editor: input === "lines" ? lines : line
    signal edited(string text)
    implicitWidth: 220
    implicitHeight: shownText.isLong
        ? longForm.implicitHeight + 2 * 8
        : Math.max(32, (input === "lines" ? lines.height : line.implicitHeight)
                       + 2 * SettingsKit.fieldVerticalPadding(maxLines > 0))

    LongTextValue {
        id: shownText
        text: field.text
    }
    radius: 8
    color: WindowPalette.card
    border.width: 1
    border.color: WindowPalette.lineStrong

    Rectangle {
        objectName: "focusRing"
        anchors.fill: parent
        anchors.margins: -3
        radius: 11
        color: "transparent"
        border.width: 2
        border.color: WindowPalette.accentText
        opacity: field.focused ? 1 : 0
    }
    TextField {
        id: line
        objectName: "line"
        visible: field.input !== "lines" && !shownText.isLong
        x: 10
        width: parent.width - 20
        anchors.verticalCenter: parent.verticalCenter
        padding: 0
        background: null
        echoMode: field.secure ? TextInput.Password : TextInput.Normal
        inputMethodHints: field.sensitive ? (Qt.ImhSensitiveData | Qt.ImhNoPredictiveText) : Qt.ImhNone
        placeholderText: SettingsKit.fieldPrompt(field.prompt, field.placeholder)
        placeholderTextColor: WindowPalette.muted
        color: WindowPalette.text
        font.pixelSize: 13
        selectByMouse: true
        activeFocusOnTab: field.input !== "lines"
        Accessible.name: field.placeholder
    }
    EditorGuard {
        editor: field.input === "lines" ? lines : line
        // Never the long text: the editor would lay it out whole.
        text: shownText.editable
        onEdited: text => field.edited(text)
    }
    TextArea {
        id: lines
        objectName: "lines"
        visible: field.input === "lines" && !shownText.isLong
        x: 10
        y: 8
        width: parent.width - 20
        readonly property real lineHeight: font.pixelSize * 1.3
        height: Math.min(Math.max(implicitHeight, field.minLines * lineHeight), field.maxLines * lineHeight)
        padding: 0
        background: null
        placeholderText: SettingsKit.fieldPrompt(field.prompt, field.placeholder)
        placeholderTextColor: WindowPalette.muted
        wrapMode: TextEdit.Wrap
        inputMethodHints: field.sensitive ? (Qt.ImhSensitiveData | Qt.ImhNoPredictiveText) : Qt.ImhNone
        color: WindowPalette.text
        font.pixelSize: 13
        selectByMouse: true
        activeFocusOnTab: field.input === "lines"
        Accessible.name: field.placeholder
    }
    SettingsLongValue {
        id: longForm
        visible: shownText.isLong
        x: 10
        y: 8
        width: parent.width - 20
        value: shownText
        secret: field.secure
        viewHeight: field.maxLines > 0 ? field.maxLines * lines.lineHeight : 0
        font: lines.font
    }
}
