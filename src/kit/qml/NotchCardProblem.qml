import QtQuick
import QtQuick.Layouts
import Vimsel.Kit

RowLayout {
    id: problem
    property string text
    property real size: 13
    Layout.fillWidth: true
    spacing: 8
    StrokeSymbol {
        objectName: "glyph"
        name: "exclamationmark.triangle"
        pointSize: problem.size - 0.5
        Layout.preferredWidth: pointSize
        Layout.preferredHeight: pointSize
        Layout.alignment: Qt.AlignTop
        color: NotchKit.peach
        Accessible.name: "Problem"
    }
    Text {
        text: problem.text
        textFormat: Text.PlainText
        color: NotchKit.peach
        font.pixelSize: problem.size
        lineHeightMode: Text.FixedHeight
        lineHeight: metrics.height + 2
        wrapMode: Text.Wrap
        Layout.fillWidth: true
        FontMetrics { id: metrics; font.pixelSize: problem.size }
    }
}
