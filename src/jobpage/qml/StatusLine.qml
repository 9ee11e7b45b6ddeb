import QtQuick
import Vimsel.Kit
import Vimsel.JobPage

// A one-line status under an answer: a symbol and wrapping text, as wide
// as it is given.
Item {
    id: root
    property string text
    property string symbol
    property real symbolPoints: 11
    property real spacing: 6
    property color lineColor: PageKit.inkSoft
    property color symbolColor: lineColor
    property string symbolName: ""

    implicitWidth: symbolPoints + spacing + label.implicitWidth
    implicitHeight: label.implicitHeight
    Accessible.role: Accessible.StaticText
    Accessible.name: (symbolName ? symbolName + " " : "") + text

    StrokeSymbol {
        y: 2
        width: root.symbolPoints
        height: root.symbolPoints
        name: root.symbol
        pointSize: root.symbolPoints
        color: root.symbolColor
    }
    PageText {
        id: label
        x: root.symbolPoints + root.spacing
        width: root.width - x
        text: root.text
        points: 12
        color: root.lineColor
        wrapMode: Text.Wrap
    }
}
