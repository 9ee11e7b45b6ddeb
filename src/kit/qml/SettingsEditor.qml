import QtQuick
import QtQuick.Controls.Basic
import Vimsel.Kit

// A framed multi-line editor exactly `editorHeight` high.
Rectangle {
    id: frame
    property string text
    property real editorHeight: 120
    signal edited(string text)
    implicitWidth: 320
    implicitHeight: editorHeight
    radius: 8
    color: WindowPalette.card
    border.width: 1
    border.color: WindowPalette.lineStrong
    ScrollView {
        x: 5
        y: 6
        width: parent.width - 10
        height: parent.height - 12
        TextArea {
            objectName: "editor"
            text: frame.text
            padding: 0
            background: null
            wrapMode: TextEdit.Wrap
            color: WindowPalette.text
            font.pixelSize: 13
            selectByMouse: true
            activeFocusOnTab: true
            KeyNavigation.priority: KeyNavigation.BeforeItem
            onTextChanged: if (text !== frame.text) frame.edited(text)
        }
    }
}
