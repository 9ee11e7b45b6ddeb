import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vimsel.JobPage

// The job page: header and progress, the scrolling body and the composer,
// on the page's paper. Drags from its header, resizes from its edges.
Item {
    id: root
    required property QtObject model
    // Rounded corners need a compositor: without one they would show black.
    property bool rounded: true
    signal dragStarted()
    signal resizeStarted(int edges)

    readonly property real cornerRadius: rounded ? 20 : 0
    readonly property bool morning: model.isMorningPaper
    readonly property bool working: model.status === "working"

    implicitWidth: 600
    implicitHeight: 680

    Rectangle {
        anchors.fill: parent
        radius: root.cornerRadius
        color: PageKit.paper
    }
    MouseArea {
        anchors.fill: parent
        onPressed: root.dragStarted()
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        PageHeader {
            objectName: "pageHeader"
            Layout.fillWidth: true
            visible: root.model.hasJob
            model: root.model
            cornerRadius: root.cornerRadius
            onDragStarted: root.dragStarted()
        }
        Rectangle {
            Layout.fillWidth: true
            Layout.preferredHeight: 1
            visible: root.model.hasJob && !root.working
            color: PageKit.line
        }
        StepBar {
            objectName: "stepBar"
            Layout.fillWidth: true
            Layout.preferredHeight: 4
            visible: root.model.hasJob && root.working
            segments: root.model.barSegments
        }
        Flickable {
            id: scroller
            objectName: "pageScroller"
            Layout.fillWidth: true
            Layout.fillHeight: true
            clip: true
            contentWidth: width
            contentHeight: body.height + body.y + 22
            boundsBehavior: Flickable.StopAtBounds
            ScrollBar.vertical: ScrollBar { policy: ScrollBar.AlwaysOn }

            Column {
                id: body
                objectName: "pageBody"
                x: root.morning ? 26 : 22
                y: root.morning ? 22 : 20
                width: scroller.width - 2 * x
                spacing: root.morning ? 14 : 12

                ProblemLine {
                    objectName: "repairNote"
                    width: body.width
                    visible: text.length > 0
                    text: root.model.repairNote
                }
                FailureStage {
                    objectName: "failureStage"
                    width: body.width
                    visible: root.model.hasFailure
                    model: root.model
                }
                EmptyPage {
                    objectName: "emptyPage"
                    width: body.width
                    visible: root.model.showsEmptyPage
                    model: root.model
                }
                Repeater {
                    model: root.model.rows
                    Loader {
                        id: row
                        required property string rowId
                        required property string kind
                        required property QtObject items
                        objectName: "row:" + rowId
                        width: body.width
                        sourceComponent: kind === "steps" ? stepsSection : blockRow
                        Component {
                            id: blockRow
                            PageRowView {
                                width: body.width
                                kind: row.kind
                                items: row.items
                                page: root.model
                            }
                        }
                    }
                }
                OutputFilesBlock {
                    objectName: "outputFiles"
                    width: body.width
                    visible: root.model.hasJob && root.model.extraOutputs.length > 0
                    page: root.model
                }
            }
        }
        JobComposer {
            objectName: "composer"
            Layout.fillWidth: true
            visible: root.model.hasJob
            model: root.model
            cornerRadius: root.cornerRadius
        }
    }

    Component {
        id: stepsSection
        Column {
            width: body.width
            spacing: 12
            PageText {
                objectName: "stepsHeading"
                topPadding: 6
                text: "Steps"
                font.family: PageKit.brandFamily
                points: 15
                weight: Font.Bold
            }
            StepList {
                objectName: "stepList"
                width: body.width
                cards: root.model.stepCards
            }
        }
    }

    Rectangle {
        anchors.fill: parent
        radius: root.cornerRadius
        color: "transparent"
        border.width: 1
        border.color: PageKit.line
    }

    // Edges and corners resize the panel through the window manager.
    Repeater {
        model: [
            { edges: 1, x: 8, y: 0, w: -16, h: 5, cursor: Qt.SizeVerCursor },
            { edges: 8, x: 8, y: -5, w: -16, h: 5, cursor: Qt.SizeVerCursor },
            { edges: 2, x: 0, y: 8, w: 5, h: -16, cursor: Qt.SizeHorCursor },
            { edges: 4, x: -5, y: 8, w: 5, h: -16, cursor: Qt.SizeHorCursor },
            { edges: 3, x: 0, y: 0, w: 8, h: 8, cursor: Qt.SizeFDiagCursor },
            { edges: 5, x: -8, y: 0, w: 8, h: 8, cursor: Qt.SizeBDiagCursor },
            { edges: 10, x: 0, y: -8, w: 8, h: 8, cursor: Qt.SizeBDiagCursor },
            { edges: 12, x: -8, y: -8, w: 8, h: 8, cursor: Qt.SizeFDiagCursor }
        ]
        MouseArea {
            required property var modelData
            x: modelData.x < 0 ? root.width + modelData.x : modelData.x
            y: modelData.y < 0 ? root.height + modelData.y : modelData.y
            width: modelData.w <= 0 ? root.width + modelData.w : modelData.w
            height: modelData.h <= 0 ? root.height + modelData.h : modelData.h
            cursorShape: modelData.cursor
            onPressed: root.resizeStarted(modelData.edges)
        }
    }
}
