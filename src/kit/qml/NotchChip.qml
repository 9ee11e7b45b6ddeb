import QtQuick
import QtQuick.Layouts
import Vimsel.Kit

// A chip; its owner says whether the pointer is over it.
Rectangle {
    id: chip
    property string text
    property color dot: "transparent"
    property bool hover: false

    implicitWidth: row.implicitWidth + 20
    implicitHeight: 28
    radius: height / 2
    color: hover ? NotchKit.edge : NotchKit.raisedFill
    border.color: NotchKit.edge
    border.width: 1

    RowLayout {
        id: row
        anchors.centerIn: parent
        spacing: 6
        Rectangle {
            visible: chip.dot.a > 0
            implicitWidth: 10
            implicitHeight: 10
            radius: 5
            color: chip.dot
            Accessible.ignored: true
        }
        Text {
            text: chip.text
            textFormat: Text.PlainText
            color: NotchKit.white
            font.pixelSize: 12
            font.weight: Font.Medium
            maximumLineCount: 1
        }
    }
}
