import QtQuick
import QtQuick.Shapes
import Vimsel.JobPage
import Vimsel.Kit

// A titled bar or line chart of labelled points.
BlockCard {
    id: root
    required property var block
    readonly property bool line: block.chartKind === "line"
    readonly property var values: block.points.map(function (point) { return point.value })

    Column {
        width: root.contentWidth
        spacing: 8
        Item {
            width: parent.width
            height: title.implicitHeight
            PageText { id: title; text: root.block.title; weight: Font.DemiBold }
            PageText {
                x: parent.width - width
                anchors.verticalCenter: title.verticalCenter
                text: root.block.chartKind.charAt(0).toUpperCase() + root.block.chartKind.slice(1)
                points: 12
                weight: Font.Medium
                color: PageKit.inkMuted
            }
        }
        Loader {
            width: parent.width
            sourceComponent: root.line ? lineChart : barChart
        }
    }

    Component {
        id: barChart
        Item {
            id: bars
            objectName: "barChart"
            implicitHeight: 160
            ChartLayout {
                id: layout
                kind: "bar"
                values: root.values
                width: bars.width
                height: 160 - 18
            }
            Repeater {
                model: layout.bars
                Rectangle {
                    required property var modelData
                    objectName: "bar"
                    x: modelData.x
                    y: modelData.y
                    width: modelData.width
                    height: modelData.height
                    radius: Math.min(6, width / 2, height / 2)
                    color: PageKit.accent
                }
            }
            Rectangle {
                visible: root.block.points.length > 0
                y: layout.zeroY
                width: bars.width
                height: 1
                color: PageKit.lineStrong
            }
            Repeater {
                model: layout.labels
                PageText {
                    required property var modelData
                    x: modelData.x - width / 2
                    y: 160 - 14
                    text: root.block.points[modelData.index].label
                    points: 11
                    weight: Font.Medium
                    color: PageKit.inkMuted
                }
            }
        }
    }
    Component {
        id: lineChart
        Column {
            spacing: 6
            Item {
                id: plot
                objectName: "lineChart"
                width: parent.width
                height: 136
                ChartLayout {
                    id: layout
                    kind: "line"
                    values: root.values
                    width: plot.width
                    height: plot.height
                }
                Shape {
                    anchors.fill: parent
                    ShapePath {
                        strokeColor: PageKit.accent
                        strokeWidth: 2.5
                        capStyle: ShapePath.RoundCap
                        joinStyle: ShapePath.RoundJoin
                        fillColor: "transparent"
                        PathSvg { path: layout.linePath }
                    }
                }
                Repeater {
                    model: layout.points
                    Rectangle {
                        required property var modelData
                        x: modelData.x - 4
                        y: modelData.y - 4
                        width: 8
                        height: 8
                        radius: 4
                        color: PageKit.accent
                    }
                }
                Rectangle {
                    y: plot.height + 4 - 1
                    width: plot.width
                    height: 1
                    color: PageKit.lineStrong
                }
            }
            Item {
                id: footer
                width: parent.width
                implicitHeight: first.implicitHeight + 4
                PageText {
                    id: first
                    objectName: "firstPoint"
                    y: 4
                    text: PageKit.chartPointText(root.block.points.length ? root.block.points[0] : null)
                    points: 11
                    weight: Font.Medium
                    color: PageKit.inkMuted
                }
                PageText {
                    objectName: "lastPoint"
                    y: 4
                    x: parent.width - width
                    text: root.block.points.length > 1 ? PageKit.chartPointText(root.block.points[root.block.points.length - 1]) : ""
                    points: 11
                    weight: Font.Medium
                    color: PageKit.inkMuted
                }
            }
        }
    }
}
