import QtQuick
import Vimsel.Cards

Text {
    property string label
    text: TalkKit.kindText(label)
    textFormat: Text.PlainText
    color: TalkKit.labelCyan
    font.pixelSize: 11
    font.weight: Font.DemiBold
    font.letterSpacing: 1.1
    maximumLineCount: 1
    elide: Text.ElideRight
}
