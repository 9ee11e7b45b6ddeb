import QtQuick
import QtQuick.Layouts
import Vimsel.Kit

// A label that looks like a closed pop-up button.
Rectangle {
    id: look
    property string title
    implicitWidth: line.implicitWidth + 18
    implicitHeight: 28
    radius: 8
    color: WindowPalette.card
    border.width: 1
    border.color: WindowPalette.lineStrong
    RowLayout {
        id: line
        x: 10
        anchors.verticalCenter: parent.verticalCenter
        spacing: 8
        Text {
            text: look.title
            textFormat: Text.PlainText
            maximumLineCount: 1
            color: WindowPalette.text
            font.pixelSize: 12
            font.weight: Font.Medium
        }
        StrokeSymbol {
            implicitWidth: 9
            implicitHeight: 9
            name: "chevron.up.chevron.down"
            color: WindowPalette.muted
        }
    }
}
