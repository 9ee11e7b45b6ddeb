import QtQuick
import QtQuick.Layouts
import Vimsel.Kit

Text {
    property int lines: 0 // 0: as many as it needs
    Layout.fillWidth: true
    textFormat: Text.PlainText
    color: NotchKit.white
    font.family: NotchKit.titleFamily
    font.pixelSize: 17
    font.weight: Font.Bold
    font.letterSpacing: -0.17
    wrapMode: Text.Wrap
    maximumLineCount: lines > 0 ? lines : 100000
    elide: lines > 0 ? Text.ElideRight : Text.ElideNone
}
