import QtQuick
import Vimsel.Boards

// One board panel: taped dotted paper with its title and items, or a 3-D
// model floating on its backdrop. Every place comes from the view model.
Item {
    id: root
    required property BoardViewModel view
    readonly property real s: view.scale
    readonly property real time: view.motion.time
    // A board taller than its screen allows is drawn smaller, whole: its
    // title and close button stay on screen; where that would make its
    // text too small, it scrolls instead.
    implicitWidth: Math.ceil(view.panelWidth * view.fit)
    implicitHeight: view.shownHeight
    clip: view.scrollBar.height > 0

    WheelHandler {
        enabled: view.scrollBar.height > 0
        onWheel: (event) => view.scrollBy(-event.angleDelta.y / 8 * 2)
    }

    Item {
        y: -view.scroll
        width: view.panelWidth
        height: view.panelHeight
        scale: view.fit
        transformOrigin: Item.TopLeft
        // Over the model itself too: a handler sees the pointer whatever
        // takes it above.
        HoverHandler {
            enabled: view.modelBoard
            onHoveredChanged: view.setHover(hovered)
        }

        // A drag on the paper, the tape or the backdrop moves the panel.
        MouseArea {
            objectName: "boardDrag"
            x: view.paper.x
            y: view.paper.y
            width: view.paper.width
            height: view.paper.height
            onPressed: view.beginDrag()
            onPositionChanged: (mouse) => { if (pressed) view.dragTo() }
        }

        // The model board's backdrop: faint, clearer under the pointer; where
        // nothing blends it, shown only under the pointer, and opaque.
        Rectangle {
            objectName: "boardBackdrop"
            visible: view.modelBoard && (view.composited || view.hover)
            anchors.fill: parent
            radius: 22
            color: "#FBFBF8"
            opacity: view.composited ? view.backdropOpacity(root.time) : 1
        }

        // The panel's first frame, which Qt's render loop makes the GUI
        // thread wait for, holds only the paper's plain ground; the board
        // comes with the next, its live scenes with the one after.
        Rectangle {
            visible: !view.modelBoard && !view.panelDrawn
            x: view.paper.x
            y: view.paper.y
            width: view.paper.width
            height: view.paper.height
            radius: 18
            color: "white"
        }

        // Made once the first frame is drawn: what is only hidden is still
        // painted, in the synchronisation the GUI thread waits for.
        Loader {
            anchors.fill: parent
            active: view.panelDrawn
            sourceComponent: Item {
                SheetPaper {
                    objectName: "boardPaper"
                    visible: !view.modelBoard
                    x: view.paper.x
                    y: view.paper.y
                    width: view.paper.width
                    height: view.paper.height
                    s: root.s
                    shadows: view.composited
                }

                // The model board's title chip: a white capsule with a hairline and,
                // where a compositor blends it, a soft shadow.
                SoftShadow {
                    visible: view.composited && view.titleChip.width > 0
                    x: view.titleChip.x - 20
                    y: view.titleChip.y - 20
                    width: view.titleChip.width + 40
                    height: view.titleChip.height + 40
                    shape: Qt.rect(20, 20, view.titleChip.width, view.titleChip.height)
                    cornerRadius: view.titleChip.height / 2
                    blur: 9
                    offset: 8
                    color: Qt.rgba(0x16 / 255, 0x16 / 255, 0x1D / 255, 0.2)
                }
                Rectangle {
                    objectName: "boardTitleChip"
                    visible: view.titleChip.width > 0
                    x: view.titleChip.x
                    y: view.titleChip.y
                    width: view.titleChip.width
                    height: view.titleChip.height
                    radius: height / 2
                    color: "white"
                    border.color: "#D9D9D2"
                    border.width: 1
                }

                LookView {
                    objectName: "boardTitle"
                    visible: view.title !== null
                    look: view.title
                    x: view.titleRect.x
                    y: view.titleRect.y
                    width: view.titleRect.width
                    height: view.titleRect.height
                }

                BoardItemView {
                    visible: view.titleNote !== null
                    entry: view.titleNote
                    time: root.time
                    liveScenes: view.liveScenes
                }

                Repeater {
                    model: view.items
                    delegate: BoardItemView {
                        required property var modelData
                        entry: modelData
                        time: root.time
                        liveScenes: view.liveScenes
                        onCloseRequested: view.close()
                    }
                }

                BoardCloseButton {
                    objectName: "boardClose"
                    visible: view.closeRect.width > 0
                    x: view.closeRect.x
                    y: view.closeRect.y
                    s: root.s
                    label: "Close board"
                    onClicked: view.close()
                }

                Rectangle {
                    objectName: "boardTapeLabel"
                    visible: !view.modelBoard && opacity > 0
                    x: view.tapeLabelRect.x
                    y: view.tapeLabelRect.y
                    width: view.tapeLabelRect.width
                    height: view.tapeLabelRect.height
                    radius: 9
                    color: "white"
                    border.color: "#D9D9D2"
                    border.width: 1
                    opacity: view.tapeLabelOpacity(root.time)
                    Text {
                        anchors.centerIn: parent
                        text: "Drag to move"
                        color: "#16161D"
                        font.family: "Inter"
                        font.pixelSize: 12 * root.s
                        font.weight: Font.Medium
                    }
                }
            }
        }

        // In the first frame too: nothing shows black where it takes clicks.
        Tape {
            objectName: "boardTape"
            visible: !view.modelBoard
            x: view.tapeRect.x
            y: view.tapeRect.y
            s: root.s
            solid: !view.composited
            HoverHandler { onHoveredChanged: view.setTapeHover(hovered) }
            MouseArea {
                anchors.fill: parent
                onPressed: view.beginDrag()
                onPositionChanged: (mouse) => { if (pressed) view.dragTo() }
            }
        }
    }

    Rectangle {
        objectName: "boardScrollBar"
        visible: view.scrollBar.height > 0
        x: view.scrollBar.x
        y: view.scrollBar.y
        width: view.scrollBar.width
        height: view.scrollBar.height
        radius: width / 2
        color: "#8A8A93"
    }
}
