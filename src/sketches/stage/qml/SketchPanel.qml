import QtQuick
import QtQuick.Controls.Basic
import QtQuick3D
import Vimsel.Boards
import Vimsel.Kit
import Vimsel.Sketches

// One sketch panel: a paper-blue dotted card with the live scene and its
// labels, the title, the status and close in the header, the hint and the
// left-out warning in the footer. A drag on the card's edge moves the
// panel; a drag on the scene turns the model.
Item {
    id: root
    required property StagedSketch sketch
    implicitWidth: sketch.stageWidth
    implicitHeight: sketch.stageHeight
    property bool hover: hoverArea.hovered

    HoverHandler {
        id: hoverArea
        onHoveredChanged: root.sketch.hover = hovered
    }

    Rectangle {
        anchors.fill: parent
        radius: 24
        color: "#DCEFFB"
        border.width: root.hover ? 2 : 1
        border.color: root.hover ? "#1F5F8F" : Qt.rgba(0xC5 / 255, 0xE2 / 255, 0xF5 / 255, 0.6)
    }
    // The card's plain ground alone goes into the panel's first frame,
    // which Qt's render loop makes the GUI thread wait for; the rest is made
    // for the next (what is only hidden is still painted, in the
    // synchronisation the GUI thread waits for), the 3-D scene for the one
    // after.
    Loader {
        anchors.fill: parent
        active: root.sketch.panelDrawn
        sourceComponent: Item {
            DotPaper {
                anchors.fill: parent
                radius: 24
                spacing: 24
                dot: 1.2
                color: "#C5E2F5"
            }
            // The edge moves the panel.
            MouseArea {
                objectName: "sketchEdge"
                anchors.fill: parent
                property point grab
                onPressed: mouse => grab = Qt.point(mouse.x, mouse.y)
                onPositionChanged: mouse => {
                    const w = root.Window.window
                    if (w) {
                        w.x += mouse.x - grab.x
                        w.y += mouse.y - grab.y
                    }
                }
            }

            Item {
                x: 14
                y: 56
                width: root.sketch.stageWidth - 28
                height: root.sketch.sceneHeight
                // Made once the panel drew its first frame.
                Loader {
                    anchors.fill: parent
                    active: root.sketch.sceneShown
                    sourceComponent: SketchScene {
                        id: view
                        objectName: "sketchView"
                        anchors.fill: parent
                        sketch: root.sketch
                        renderMode: View3D.Offscreen
                        onWidthChanged: root.sketch.setViewSize(width, height)
                        onHeightChanged: root.sketch.setViewSize(width, height)
                        Component.onCompleted: {
                            root.sketch.setView(view)
                            root.sketch.setViewSize(width, height)
                        }
                        FrameAnimation {
                            objectName: "sketchFrames"
                            running: view.visible && root.sketch.animating
                            onTriggered: root.sketch.advance(frameTime)
                        }
                        MouseArea {
                            anchors.fill: parent
                            preventStealing: true
                            property real last: 0
                            onPressed: mouse => {
                                last = Date.now()
                                root.sketch.orbit.press(mouse.x, mouse.y)
                            }
                            onPositionChanged: mouse => {
                                const now = Date.now()
                                root.sketch.orbit.drag(mouse.x, mouse.y, (now - last) / 1000)
                                last = now
                            }
                            onReleased: root.sketch.orbit.release()
                            onWheel: wheel => root.sketch.orbit.wheel(wheel.angleDelta.y / 8)
                        }
                    }
                }
                SketchLabelLayer {
                    objectName: "sketchLabels"
                    anchors.fill: parent
                    sketch: root.sketch
                    opacity: root.sketch.labelsVisible ? 1 : 0
                    Behavior on opacity { NumberAnimation { duration: 400; easing.type: Easing.OutQuad } }
                }
            }

            Row {
                x: 14
                y: 14
                spacing: 10
                // The title writes itself in the brand face, on one line.
                Pill {
                    objectName: "sketchTitle"
                    visible: root.sketch.title !== ""
                    height: 32
                    pad: 14
                    Item {
                        width: Math.min(root.sketch.titleWidth, root.width * 0.45)
                        height: parent.height
                        clip: true
                        LookView {
                            look: root.sketch.titleLook
                            y: (parent.height - height) / 2
                        }
                    }
                }
                Pill {
                    objectName: "sketchStatus"
                    visible: root.sketch.building
                    height: 28
                    pad: 8
                    trailing: 12
                    gap: 8
                    Mark {
                        width: 16
                        height: 16
                        anchors.verticalCenter: parent.verticalCenter
                        state: Mark.Thinking
                        color: "#16161D"
                        crop: Qt.rect(18, 22, 62, 56)
                    }
                    Text {
                        anchors.verticalCenter: parent.verticalCenter
                        text: root.sketch.statusText
                        font.pixelSize: 12
                        font.weight: Font.DemiBold
                        color: "#16161D"
                    }
                }
                Pill {
                    visible: root.sketch.motionControl === "still"
                    height: 28
                    pad: 12
                    Text {
                        anchors.verticalCenter: parent.verticalCenter
                        text: "Still · Reduce Motion is on"
                        font.pixelSize: 12
                        font.weight: Font.DemiBold
                        color: "#3F3F49"
                    }
                }
                Pill {
                    objectName: "sketchMotion"
                    visible: root.sketch.motionControl === "button"
                    height: 28
                    pad: 10
                    Accessible.role: Accessible.Button
                    Accessible.name: root.sketch.motionHelp
                    Accessible.onPressAction: root.sketch.toggleMotion()
                    ToolTip.visible: motionHover.hovered
                    ToolTip.delay: 600
                    ToolTip.text: root.sketch.motionHelp
                    BoardSymbol {
                        anchors.verticalCenter: parent.verticalCenter
                        width: 10
                        height: 10
                        name: root.sketch.motionSymbol
                        weight: 1.8
                        color: "#3F3F49"
                    }
                    Text {
                        anchors.verticalCenter: parent.verticalCenter
                        text: root.sketch.motionWord
                        font.pixelSize: 12
                        font.weight: Font.DemiBold
                        color: "#3F3F49"
                    }
                    HoverHandler { id: motionHover }
                    TapHandler { onTapped: root.sketch.toggleMotion() }
                }
            }
            Row {
                x: root.width - 14 - width
                y: 14
                spacing: 10
                Pill {
                    objectName: "sketchSaved"
                    visible: root.sketch.saved && !root.sketch.building
                    height: 28
                    pad: 10
                    color: "#DDF5EA"
                    border.width: 0
                    BoardSymbol {
                        anchors.verticalCenter: parent.verticalCenter
                        width: 10
                        height: 10
                        name: "checkmark"
                        weight: 2
                        color: "#18703F"
                    }
                    Text {
                        anchors.verticalCenter: parent.verticalCenter
                        text: "Saved · starred in Library"
                        font.pixelSize: 12
                        font.weight: Font.DemiBold
                        color: "#18703F"
                    }
                }
                // Laid out from the first frame, shown once built: Save and
                // Close never move under the pointer.
                Pill {
                    objectName: "sketchSave"
                    visible: !root.sketch.saved
                    opacity: root.sketch.building ? 0 : 1
                    enabled: !root.sketch.building
                    height: 28
                    pad: 12
                    Accessible.role: Accessible.Button
                    Accessible.name: "Save"
                    Accessible.description: saveHelp
                    Accessible.onPressAction: if (enabled) root.sketch.requestSave()
                    Accessible.ignored: root.sketch.building
                    readonly property string saveHelp: "Save the model, a picture and the program to Documents › Vimsel Sketches"
                    ToolTip.visible: saveHover.hovered && enabled
                    ToolTip.delay: 600
                    ToolTip.text: saveHelp
                    Text {
                        anchors.verticalCenter: parent.verticalCenter
                        text: "Save"
                        font.pixelSize: 12
                        font.weight: Font.DemiBold
                        color: "#16161D"
                    }
                    HoverHandler { id: saveHover }
                    TapHandler {
                        enabled: !root.sketch.building
                        onTapped: root.sketch.requestSave()
                    }
                }
                BoardCloseButton {
                    objectName: "sketchClose"
                    s: 1
                    label: "Close the sketch"
                    rest: "white"
                    ToolTip.visible: closeHover.hovered
                    ToolTip.delay: 600
                    ToolTip.text: label
                    HoverHandler { id: closeHover }
                    onClicked: root.sketch.requestClose()
                }
            }

            // The footer: the left-out card centred across it, the hint at the
            // card's bottom left.
            Item {
                x: 14
                width: root.width - 28
                y: root.height - 14 - height
                height: footer.height
                Column {
                    id: footer
                    width: parent.width
                    spacing: 10
                    Item {
                        visible: root.sketch.warningTitle !== ""
                        width: parent.width
                        height: warningCard.height + 4
                        SoftShadow {
                            x: warningCard.x - 20
                            y: warningCard.y - 20
                            width: warningCard.width + 40
                            height: warningCard.height + 40
                            shape: Qt.rect(20, 20, warningCard.width, warningCard.height)
                            cornerRadius: 16
                            blur: 9
                            offset: 8
                            color: Qt.rgba(0x16 / 255, 0x16 / 255, 0x1D / 255, 0.2)
                        }
                        Rectangle {
                            id: warningCard
                            objectName: "sketchWarning"
                            width: Math.max(Math.min(root.sketch.stageWidth - 28, 520), 160)
                            x: (parent.width - width) / 2
                            height: warning.implicitHeight + 24
                            radius: 16
                            color: "white"
                            border.color: "#D9D9D2"
                            Row {
                                id: warning
                                x: 16
                                y: 12
                                width: parent.width - 32
                                spacing: 12
                                Rectangle {
                                    objectName: "sketchWarningIcon"
                                    width: 28
                                    height: 28
                                    radius: 8
                                    color: "#FFD9C7"
                                    Accessible.ignored: true
                                    BoardSymbol {
                                        anchors.centerIn: parent
                                        width: 14
                                        height: 14
                                        name: "exclamationmark.triangle"
                                        weight: 1.8
                                        color: "#9A3F12"
                                    }
                                }
                                Column {
                                    width: parent.width - 40
                                    spacing: 2
                                    Text {
                                        width: parent.width
                                        text: root.sketch.warningTitle
                                        elide: Text.ElideRight
                                        font.pixelSize: 13
                                        font.weight: Font.Bold
                                        color: "#16161D"
                                    }
                                    Text {
                                        width: parent.width
                                        wrapMode: Text.Wrap
                                        text: "This model reached the detail limit. Say “make it simpler” and I'll rebuild it with fewer pieces."
                                        font.pixelSize: 12
                                        color: "#5B5B66"
                                    }
                                }
                            }
                        }
                    }
                    Pill {
                        height: 20
                        pad: 8
                        Text {
                            objectName: "sketchHint"
                            anchors.verticalCenter: parent.verticalCenter
                            text: root.sketch.hint
                            font.pixelSize: 11
                            font.weight: Font.DemiBold
                            color: "#3F3F49"
                        }
                    }
                }
            }
        }
    }

    // A white capsule with a hairline border around a row of its children.
    component Pill: Rectangle {
        default property alias content: row.data
        property real pad: 0
        property real trailing: pad
        property alias gap: row.spacing
        width: row.implicitWidth + pad + trailing
        radius: height / 2
        color: "white"
        border.color: "#D9D9D2"
        border.width: 1
        Row {
            id: row
            x: parent.pad
            height: parent.height
            spacing: 6
        }
    }
}
