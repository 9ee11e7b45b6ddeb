import QtQuick
import Vimsel.Kit
import Vimsel.Onboarding

// A typed input on a card, outlined in warning text while invalid; grey
// `placeholder` while empty. Every edit reports the text through `edited`.
Rectangle {
    id: field
    property string text
    property string placeholder
    property string accessibleName: placeholder
    readonly property alias input: line.input
    property alias inputMethodHints: line.inputMethodHints
    property bool invalid: false
    property real fieldHeight: 36
    signal edited(string text)
    signal accepted()
    implicitWidth: 240
    implicitHeight: fieldHeight
    radius: 8
    color: WelcomeLook.card
    border.width: 1
    border.color: invalid ? WelcomeLook.warningText : WelcomeLook.strongLine

    LineField {
        id: line
        anchors.fill: parent
        anchors.leftMargin: 10
        anchors.rightMargin: 10
        verticalAlignment: TextInput.AlignVCenter
        color: WelcomeLook.ink
        font.pixelSize: 13
        clip: true
        text: field.text
        placeholder: field.placeholder
        placeholderColor: WelcomeLook.mutedText
        accessibleName: field.accessibleName
        onEdited: text => field.edited(text)
        onAccepted: field.accepted()
    }
}
