import QtQuick
import Vimsel.Island

// A status word: upper case, 11 semibold, tracking 0.9, one line.
Text {
    property string word
    text: word.toUpperCase()
    textFormat: Text.PlainText
    color: IslandPalette.dimText
    font.family: IslandPalette.family
    font.pixelSize: 11
    font.weight: Font.DemiBold
    font.letterSpacing: 0.9
    maximumLineCount: 1
    visible: word.length > 0
}
