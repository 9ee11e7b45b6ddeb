import QtQuick
import Vimsel.JobPage

// The page's one-line answer beside an accent bar as tall as the text.
Item {
    id: root
    property string text

    implicitHeight: label.implicitHeight

    Rectangle {
        width: 4
        height: label.implicitHeight
        radius: 2
        color: PageKit.accent
    }
    PageText {
        id: label
        x: 16
        width: root.width - x
        text: root.text
        points: 16
        weight: Font.DemiBold
        wrapMode: Text.Wrap
        lineHeightMode: Text.FixedHeight
        lineHeight: metrics.height + 3
        FontMetrics {
            id: metrics
            font: label.font
        }
    }
}
