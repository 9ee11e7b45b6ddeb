import QtQuick
import Vimsel.Cards

Rectangle {
    property int number
    implicitWidth: 26
    implicitHeight: 26
    radius: 13
    color: TalkKit.ink
    Text {
        anchors.centerIn: parent
        text: String(parent.number)
        color: TalkKit.white
        font.pixelSize: 13
        font.weight: Font.Bold
    }
}
