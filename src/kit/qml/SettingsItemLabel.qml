import QtQuick
import Vimsel.Kit

// The small caption above an input inside an item card.
Text {
    textFormat: Text.PlainText
    color: WindowPalette.text2
    font.pixelSize: 12
    font.weight: Font.DemiBold
}
