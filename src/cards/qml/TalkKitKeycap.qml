import QtQuick
import Vimsel.Cards

Item {
    property string text
    implicitWidth: TalkKit.keycapWidth(label.implicitWidth)
    implicitHeight: 20
    Rectangle { y: 1; width: parent.width; height: parent.height; radius: 5; color: TalkKit.raisedEdge }
    Rectangle {
        anchors.fill: parent
        radius: 5
        color: TalkKit.raisedFill
        border.width: 1
        border.color: TalkKit.raisedEdge
    }
    Text {
        id: label
        anchors.centerIn: parent
        text: parent.text
        textFormat: Text.PlainText
        color: TalkKit.white
        font.pixelSize: 11
        font.weight: Font.DemiBold
    }
}
