import QtQuick
import QtQuick.Layouts
import Vimsel.Kit

// A labelled switch row with a detail line under the label.
RowLayout {
    id: toggle
    property bool checked
    property string label
    property string detail
    signal toggled(bool on)
    spacing: 12

    ColumnLayout {
        spacing: 2
        Layout.fillWidth: true
        Text {
            text: toggle.label
            textFormat: Text.PlainText
            color: WindowPalette.ink
            font.pixelSize: 13
            font.weight: Font.Medium
        }
        Text {
            text: toggle.detail
            textFormat: Text.PlainText
            color: WindowPalette.inkSoft
            font.pixelSize: 12
            Layout.fillWidth: true
            wrapMode: Text.WordWrap
        }
    }
    Rectangle {
        objectName: "switch"
        implicitWidth: 38
        implicitHeight: 22
        radius: 11
        color: toggle.checked ? WindowPalette.accent : WindowPalette.line
        Accessible.role: Accessible.CheckBox
        Accessible.name: toggle.label
        Accessible.checked: toggle.checked
        Rectangle {
            width: 18
            height: 18
            radius: 9
            y: 2
            x: toggle.checked ? parent.width - width - 2 : 2
            color: "white"
        }
        MouseArea {
            anchors.fill: parent
            onClicked: toggle.toggled(!toggle.checked)
        }
    }
}
