import QtQuick
import Vimsel.Kit
import Vimsel.Notch

// The sky-blue kind label of a home card.
Text {
    textFormat: Text.PlainText
    font.capitalization: Font.AllUppercase
    font.pixelSize: 11
    font.weight: Font.DemiBold
    font.letterSpacing: 1.1
    color: NotchKit.sky
    maximumLineCount: 1
    elide: Text.ElideRight
}
