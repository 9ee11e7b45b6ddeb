import QtQuick
import Vimsel.Kit

// A key cap with a bottom edge.
Item {
    id: cap
    property string text
    property color fill: NotchKit.raisedFill
    implicitWidth: Math.max(20, label.implicitWidth + 10)
    implicitHeight: 20

    Rectangle {
        anchors.fill: parent
        anchors.topMargin: 1
        anchors.bottomMargin: -1
        radius: 5
        color: NotchKit.edge
    }
    Rectangle {
        anchors.fill: parent
        radius: 5
        color: cap.fill
        border.color: NotchKit.edge
        border.width: 1
    }
    Text {
        id: label
        anchors.centerIn: parent
        text: cap.text
        textFormat: Text.PlainText
        color: NotchKit.white
        font.pixelSize: 11
        font.weight: Font.DemiBold
    }
}
