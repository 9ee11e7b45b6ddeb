import QtQuick
import Vimsel.Kit
import Vimsel.Notch

// The grey small-caps head of a section.
Text {
    textFormat: Text.PlainText
    font.capitalization: Font.AllUppercase
    font.pixelSize: 11
    font.weight: Font.DemiBold
    font.letterSpacing: 0.88
    color: NotchKit.mutedText
    maximumLineCount: 1
    elide: Text.ElideRight
}
