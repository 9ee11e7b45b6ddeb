import QtQuick
import QtQuick.Layouts
import Vimsel.Kit

Text {
    property int lines: 0 // 0: as many as it needs
    Layout.fillWidth: true
    textFormat: Text.PlainText
    color: NotchKit.softText
    font.pixelSize: 13
    lineHeightMode: Text.FixedHeight
    lineHeight: fontMetrics.height + 3
    wrapMode: Text.Wrap
    maximumLineCount: lines > 0 ? lines : 100000
    elide: lines > 0 ? Text.ElideRight : Text.ElideNone
    FontMetrics { id: fontMetrics; font.pixelSize: 13 }
}
