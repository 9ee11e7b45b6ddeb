import QtQuick
import Vimsel.JobPage

// Page text in the system face: plain unless it says otherwise.
Text {
    property real points: 13
    property int weight: Font.Normal
    textFormat: Text.PlainText
    font.family: PageKit.systemFamily
    font.pixelSize: points
    font.weight: weight
    color: PageKit.ink
}
