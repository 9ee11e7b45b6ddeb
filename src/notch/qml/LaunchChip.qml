import QtQuick
import QtQuick.Layouts
import Vimsel.Kit
import Vimsel.Notch

// A new job's title on its way into the notch.
Rectangle {
    id: chip
    required property string title
    implicitWidth: Math.min(Math.ceil(label.implicitWidth) + 57, 300)
    implicitHeight: 40
    radius: height / 2
    color: NotchKit.cardFill
    border.color: NotchKit.edge
    border.width: 1

    RowLayout {
        anchors.fill: parent
        anchors.leftMargin: 12
        anchors.rightMargin: 18
        spacing: 10
        StrokeSymbol {
            name: "mark"
            color: "white"
            Layout.preferredWidth: 15
            Layout.preferredHeight: 14
        }
        Text {
            id: label
            objectName: "title"
            Layout.fillWidth: true
            text: chip.title
            textFormat: Text.PlainText
            color: NotchKit.white
            font.pixelSize: 13
            font.weight: Font.DemiBold
            maximumLineCount: 1
            elide: Text.ElideRight
        }
    }
}
