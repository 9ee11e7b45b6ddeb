import QtQuick

// A bubble's text: 14 pt, wrapped, 3 pt between lines.
Text {
    id: line
    textFormat: Text.PlainText
    wrapMode: Text.Wrap
    lineHeightMode: Text.FixedHeight
    lineHeight: metrics.height + 3
    font.pixelSize: 14
    color: "#16161D"
    FontMetrics {
        id: metrics
        font: line.font
    }
}
