import QtQuick
import Vimsel.Island

// The app the text goes into, by name; nothing without one.
Text {
    property string name
    visible: name.length > 0
    text: name
    textFormat: Text.PlainText
    color: IslandPalette.softText
    font.family: IslandPalette.family
    font.pixelSize: 12
    font.weight: Font.Medium
    maximumLineCount: 1
}
