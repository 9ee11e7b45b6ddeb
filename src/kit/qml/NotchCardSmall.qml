import QtQuick
import QtQuick.Layouts
import Vimsel.Kit

Text {
    property real size: 12
    Layout.fillWidth: true
    textFormat: Text.PlainText
    color: NotchKit.mutedText
    font.pixelSize: size
    maximumLineCount: 1
    elide: Text.ElideRight
}
