import QtQuick
import QtQuick.Layouts
import QtQuick.Shapes
import Vimsel.Kit
import Vimsel.Cards

// Price, change, previous close, chart, range picker and the delay note.
ColumnLayout {
    id: view
    required property ResultCardModel card
    readonly property var stock: card.body.stock || ({})
    readonly property color muted: Qt.rgba(185 / 255, 185 / 255, 198 / 255, 1)
    spacing: 10

    RowLayout {
        spacing: 10
        Text {
            objectName: "stockPrice"
            text: view.stock.priceText || ""
            textFormat: Text.PlainText
            color: TalkKit.white
            font: view.card.priceFont()
        }
        Text {
            objectName: "stockCurrency"
            Layout.alignment: Qt.AlignBaseline
            text: view.stock.currency || ""
            textFormat: Text.PlainText
            color: view.muted
            font.pixelSize: 12
        }
        Rectangle {
            objectName: "stockChange"
            implicitWidth: pill.implicitWidth + 16
            implicitHeight: 22
            radius: 11
            color: view.stock.up ? Qt.rgba(207 / 255, 242 / 255, 221 / 255, 1) : Qt.rgba(1, 217 / 255, 199 / 255, 1)
            RowLayout {
                id: pill
                anchors.centerIn: parent
                spacing: 4
                readonly property color ink: view.stock.up ? Qt.rgba(15 / 255, 46 / 255, 29 / 255, 1)
                                                           : Qt.rgba(154 / 255, 63 / 255, 18 / 255, 1)
                StrokeSymbol {
                    anchors.verticalCenter: parent.verticalCenter
                    width: 9
                    height: 9
                    name: view.stock.up ? "arrow.up.right" : "arrow.down.right"
                    pointSize: 10
                    color: pill.ink
                    Accessible.ignored: true
                }
                Text {
                    objectName: "stockChangeText"
                    text: view.stock.changeText || ""
                    textFormat: Text.PlainText
                    color: pill.ink
                    font.pixelSize: 12
                    font.weight: Font.DemiBold
                }
            }
        }
        Item { Layout.fillWidth: true }
    }
    NotchCardSmall {
        objectName: "stockPreviousClose"
        visible: text.length > 0
        text: view.stock.previousCloseText || ""
        size: 12
    }
    Item {
        id: chart
        objectName: "stockChart"
        Layout.fillWidth: true
        implicitHeight: 110
        readonly property real axisWidth: 44
        readonly property real plotWidth: Math.max(width - axisWidth, 1)
        Shape {
            width: chart.plotWidth
            height: chart.height
            ShapePath {
                strokeWidth: 0
                strokeColor: "transparent"
                fillGradient: LinearGradient {
                    x1: 0; y1: 0; x2: 0; y2: chart.height
                    GradientStop { position: 0; color: Qt.rgba(1, 106 / 255, 43 / 255, 0.28) }
                    GradientStop { position: 1; color: Qt.rgba(1, 106 / 255, 43 / 255, 0) }
                }
                PathSvg { path: view.card.chartArea(chart.plotWidth, chart.height) || "M 0 0" }
            }
            ShapePath {
                strokeWidth: 2
                strokeColor: TalkKit.accentOrange
                fillColor: "transparent"
                PathSvg { path: view.card.chartLine(chart.plotWidth, chart.height) || "M 0 0" }
            }
        }
        Repeater {
            model: view.card.chartMarks(chart.height)
            delegate: Text {
                required property var modelData
                x: chart.plotWidth + 6
                y: modelData.y - height / 2
                text: modelData.text
                textFormat: Text.PlainText
                color: view.muted
                font.pixelSize: 10
            }
        }
    }
    NotchSegmented {
        id: picker
        objectName: "stockRange"
        options: view.stock.ranges || []
        selection: view.stock.range
        Accessible.name: "Range"
        onPicked: value => {
            view.card.pickRange(value)
            picker.selection = Qt.binding(() => view.stock.range)
        }
    }
    NotchCardSmall {
        objectName: "stockDelay"
        text: view.stock.delayNote || ""
        size: 12
    }
}
