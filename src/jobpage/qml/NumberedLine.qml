import QtQuick
import Vimsel.JobPage

// A numbered line: the number alone in the brand face, and the text.
Item {
    id: root
    property int number
    property string text
    property QtObject page

    implicitHeight: Math.max(label.implicitHeight, figure.implicitHeight)

    PageText {
        id: figure
        objectName: "lineNumber"
        width: 18
        y: label.baselineOffset - baselineOffset
        text: root.number
        font.family: PageKit.brandFamily
        points: 14
        weight: Font.Bold
        color: PageKit.link
    }
    InlineText {
        id: label
        x: 30
        width: root.width - x
        source: root.text
        page: root.page
    }
}
