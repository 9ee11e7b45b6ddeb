import QtQuick
import QtQuick.Layouts
import Vimsel.Kit

// The note under a group card, shown when it has text.
Text {
    objectName: "note"
    visible: text.length > 0
    Layout.fillWidth: true
    Layout.leftMargin: 2
    Layout.rightMargin: 2
    textFormat: Text.PlainText
    wrapMode: Text.Wrap
    color: WindowPalette.muted
    font.pixelSize: 12 // 11.5 points, at the nearest whole pixel
}
