import QtQuick
import Vimsel.Boards

// One board panel: taped dotted paper with its title and items, or a 3-D
// model floating on its backdrop. Every place comes from the view model.
Item {
    id: root
    required property BoardViewModel view
    readonly property real s: view.scale
    readonly property real time: view.motion.time
    implicitWidth: view.panelWidth
    implicitHeight: view.panelHeight

    // A drag on the paper, the tape or the backdrop moves the panel.
    MouseArea {
        objectName: "boardDrag"
        x: view.paper.x
        y: view.paper.y
        width: view.paper.width
        height: view.paper.height
        hoverEnabled: view.modelBoard
        onPressed: view.beginDrag()
        onPositionChanged: (mouse) => { if (pressed) view.dragTo() }
        onContainsMouseChanged: if (view.modelBoard) view.setHover(containsMouse)
    }

    // The model board's backdrop: faint, clearer under the pointer; opaque
    // where nothing blends it.
    Rectangle {
        objectName: "boardBackdrop"
        visible: view.modelBoard
        anchors.fill: parent
        radius: 22
        color: "#FBFBF8"
        opacity: view.composited ? view.backdropOpacity(root.time) : 1
    }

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
    }

    Repeater {
        model: view.items
        delegate: BoardItemView {
            required property var modelData
            entry: modelData
            time: root.time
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
