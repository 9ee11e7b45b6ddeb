import QtQuick
import QtQuick.Layouts
import Vimsel.Kit

// A status pill in one tone, with an optional symbol.
Rectangle {
    id: pill
    property string text
    property string tone: "grey"
    property string symbol
    implicitWidth: line.implicitWidth + 20
    implicitHeight: line.implicitHeight + 6
    radius: height / 2
    color: SettingsKit.toneFill(tone)
    RowLayout {
        id: line
        anchors.centerIn: parent
        spacing: 5
        StrokeSymbol {
            visible: pill.symbol.length > 0
            implicitWidth: 9.5
            implicitHeight: 9.5
            name: pill.symbol
            color: SettingsKit.toneText(pill.tone)
        }
        Text {
            text: pill.text
            textFormat: Text.PlainText
            maximumLineCount: 1
            color: SettingsKit.toneText(pill.tone)
            font.pixelSize: 12
            font.weight: Font.DemiBold
        }
    }
}
