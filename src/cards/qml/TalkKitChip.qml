import QtQuick
import Vimsel.Cards

Rectangle {
    id: chip
    property string text
    property color dot: "transparent"
    property bool hasDot: false
    property bool selected: false
    implicitWidth: row.implicitWidth + 20
    implicitHeight: 28
    radius: height / 2
    color: TalkKit.raisedFill
    border.width: 1
    border.color: TalkKit.raisedEdge
    Row {
        id: row
        x: 10
        anchors.verticalCenter: parent.verticalCenter
        spacing: 6
        Rectangle {
            visible: chip.hasDot
            width: 10; height: 10; radius: 5
            anchors.verticalCenter: parent.verticalCenter
            color: chip.dot
        }
        Text {
            text: chip.text
            textFormat: Text.PlainText
            color: TalkKit.white
            font.pixelSize: 12
            font.weight: Font.Medium
            maximumLineCount: 1
        }
    }
    Rectangle {
        anchors.fill: parent
        visible: border.width > 0
        radius: height / 2
        color: "transparent"
        border.width: TalkKit.chipBorder(chip.selected)
        border.color: TalkKit.labelCyan
    }
}
