import QtQuick
import QtQuick.Layouts
import Vimsel.Kit

// Up to three figures in thirds of the row, each with its trend arrow,
// its label and what it was.
NotchCardInset {
    id: inset
    property var figures: []
    spacing: 8
    RowLayout {
        Layout.fillWidth: true
        spacing: 12
        Repeater {
            model: 3
            ColumnLayout {
                id: cell
                required property int index
                readonly property var figure: index < inset.figures.length ? inset.figures[index] : null
                Layout.fillWidth: true
                Layout.preferredWidth: 1
                Layout.alignment: Qt.AlignTop
                spacing: 2
                RowLayout {
                    visible: cell.figure !== null
                    spacing: 4
                    Layout.fillWidth: true
                    Text {
                        objectName: "value"
                        text: cell.figure ? cell.figure.value : ""
                        textFormat: Text.PlainText
                        color: NotchKit.white
                        font.family: NotchKit.titleFamily
                        font.pixelSize: 20
                        font.weight: Font.Bold
                        fontSizeMode: Text.HorizontalFit
                        minimumPixelSize: 14
                        elide: Text.ElideRight
                        maximumLineCount: 1
                        Layout.maximumWidth: cell.width - (arrow.visible ? arrow.width + 4 : 0)
                    }
                    StrokeSymbol {
                        id: arrow
                        visible: cell.figure !== null && cell.figure.arrow !== ""
                        implicitWidth: 9
                        implicitHeight: 9
                        name: cell.figure && cell.figure.arrow === "arrow.up.right" ? "arrow.up.right" : "arrow.down.right"
                        pointSize: 11
                        color: !cell.figure || cell.figure.tone === "unknown" ? NotchKit.mutedText
                               : cell.figure.tone === "better" ? NotchKit.mint : NotchKit.peach
                        Accessible.role: Accessible.StaticText
                        Accessible.name: cell.figure ? cell.figure.trendLabel : ""
                    }
                }
                Text {
                    visible: cell.figure !== null
                    text: cell.figure ? cell.figure.label : ""
                    textFormat: Text.PlainText
                    color: NotchKit.mutedText
                    font.pixelSize: 12
                    wrapMode: Text.Wrap
                    maximumLineCount: 2
                    elide: Text.ElideRight
                    Layout.fillWidth: true
                }
                Text {
                    visible: cell.figure !== null && cell.figure.hasWas
                    text: cell.figure ? "was " + cell.figure.was : ""
                    textFormat: Text.PlainText
                    color: NotchKit.mutedText
                    font.pixelSize: 12
                    elide: Text.ElideRight
                    maximumLineCount: 1
                    Layout.fillWidth: true
                }
                Item {
                    // The empty filler of a missing figure keeps its third.
                    visible: cell.figure === null
                    implicitHeight: 1
                    Layout.fillWidth: true
                }
            }
        }
    }
}
