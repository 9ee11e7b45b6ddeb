import QtQuick
import Vimsel.Kit

// A key cap with a 2-point lip under it.
Item {
    id: key
    property string text
    implicitWidth: Math.max(20, label.implicitWidth + 10)
    implicitHeight: 22
    Accessible.role: Accessible.StaticText
    Accessible.name: text
    Rectangle {
        width: parent.width
        height: 20
        y: 2
        radius: 5
        color: WindowPalette.lineStrong
    }
    Rectangle {
        width: parent.width
        height: 20
        radius: 5
        color: WindowPalette.card
        border.width: 1
        border.color: WindowPalette.lineStrong
        Text {
            id: label
            objectName: "cap"
            anchors.centerIn: parent
            text: key.text
            textFormat: Text.PlainText
            color: WindowPalette.text
            font.pixelSize: 11
            font.weight: Font.DemiBold
        }
    }
}
