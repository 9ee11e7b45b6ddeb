import QtQuick
import Vimsel.Onboarding
import Vimsel.Kit

// A capsule with a symbol and a text.
Rectangle {
    id: pill
    property string text
    property string symbol
    property real symbolSize: 12
    property real textSize: 13
    property real insetH: 14
    property real insetV: 8
    property color ink
    implicitWidth: row.implicitWidth + 2 * insetH
    implicitHeight: row.implicitHeight + 2 * insetV
    radius: height / 2
    Row {
        id: row
        anchors.centerIn: parent
        spacing: 8
        StrokeSymbol {
            anchors.verticalCenter: parent.verticalCenter
            width: pill.symbolSize
            height: pill.symbolSize
            name: pill.symbol
            color: pill.ink
            pointSize: pill.symbolSize
        }
        Text {
            anchors.verticalCenter: parent.verticalCenter
            text: pill.text
            textFormat: Text.PlainText
            font.pixelSize: pill.textSize
            font.weight: Font.DemiBold
            color: pill.ink
        }
    }
}
