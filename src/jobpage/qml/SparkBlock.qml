import QtQuick
import QtQuick.Shapes
import Vimsel.JobPage
import Vimsel.Kit

// The current value of a series with its goal, beside a small filled line.
BlockCard {
    id: root
    required property var block
    topInset: 12
    bottomInset: 12
    readonly property string unitSuffix: block.unit.length ? " " + block.unit : ""
    readonly property bool hasGoal: block.goal !== undefined && block.goal !== null
    readonly property real current: block.values.length ? block.values[block.values.length - 1] : 0
    Accessible.role: Accessible.StaticText
    Accessible.name: block.label + ", current " + PageKit.formatChartValue(current)

    Item {
        width: root.contentWidth
        height: Math.max(column.implicitHeight, 72)
        Column {
            id: column
            width: 120
            anchors.verticalCenter: parent.verticalCenter
            spacing: 2
            PageText {
                width: parent.width
                text: root.block.label
                points: 12
                weight: Font.DemiBold
                color: PageKit.inkMuted
                wrapMode: Text.Wrap
                maximumLineCount: 2
                elide: Text.ElideRight
            }
            PageText {
                objectName: "sparkValue"
                width: parent.width
                text: PageKit.formatChartValue(root.current) + root.unitSuffix
                font.family: PageKit.brandFamily
                points: 22
                weight: Font.Bold
                fontSizeMode: Text.HorizontalFit
                minimumPixelSize: 22 * 0.6
                elide: Text.ElideRight
                maximumLineCount: 1
            }
            PageText {
                objectName: "sparkGoal"
                visible: root.hasGoal
                text: root.hasGoal ? "Goal " + PageKit.formatChartValue(root.block.goal) + root.unitSuffix : ""
                points: 12
                color: PageKit.inkMuted
            }
        }
        Item {
            id: chart
            x: 120 + 16
            anchors.verticalCenter: parent.verticalCenter
            width: parent.width - x
            height: 72
            ChartLayout {
                id: layout
                kind: "spark"
                values: root.block.values
                goal: root.block.goal
                width: chart.width
                height: chart.height
            }
            Shape {
                anchors.fill: parent
                ShapePath {
                    strokeColor: "transparent"
                    fillColor: Qt.rgba(PageKit.accent.r, PageKit.accent.g, PageKit.accent.b, 0.16)
                    PathSvg { path: layout.areaPath }
                }
                ShapePath {
                    strokeColor: PageKit.accent
                    strokeWidth: 2
                    capStyle: ShapePath.FlatCap
                    joinStyle: ShapePath.RoundJoin
                    fillColor: "transparent"
                    PathSvg { path: layout.linePath }
                }
            }
            Shape {
                objectName: "goalLine"
                visible: layout.hasGoalLine
                anchors.fill: parent
                ShapePath {
                    strokeColor: PageKit.inkMuted
                    strokeWidth: 1.4
                    strokeStyle: ShapePath.DashLine
                    dashPattern: [4 / 1.4, 4 / 1.4]
                    fillColor: "transparent"
                    startX: 0
                    startY: layout.goalY
                    PathLine { x: chart.width; y: layout.goalY }
                }
            }
        }
    }
}
