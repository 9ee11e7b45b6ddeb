import QtQuick
import QtQuick.Shapes
import Vimsel.Library

// The art of the drawings' empty state: two dashed cards and a note.
Item {
    width: 150
    height: 104
    Accessible.ignored: true

    component DashedCard: Shape {
        id: card
        property color fill
        property color dash
        property real corner
        width: 84
        height: 62
        ShapePath {
            fillColor: card.fill
            strokeColor: card.dash
            strokeWidth: 1.5
            strokeStyle: ShapePath.DashLine
            dashPattern: [4 / 1.5, 3 / 1.5]
            startX: card.corner; startY: 0.75
            PathLine { x: card.width - card.corner; y: 0.75 }
            PathArc { x: card.width - 0.75; y: card.corner; radiusX: card.corner - 0.75; radiusY: card.corner - 0.75 }
            PathLine { x: card.width - 0.75; y: card.height - card.corner }
            PathArc { x: card.width - card.corner; y: card.height - 0.75; radiusX: card.corner - 0.75; radiusY: card.corner - 0.75 }
            PathLine { x: card.corner; y: card.height - 0.75 }
            PathArc { x: 0.75; y: card.height - card.corner; radiusX: card.corner - 0.75; radiusY: card.corner - 0.75 }
            PathLine { x: 0.75; y: card.corner }
            PathArc { x: card.corner; y: 0.75; radiusX: card.corner - 0.75; radiusY: card.corner - 0.75 }
        }
    }

    DashedCard {
        y: 14
        rotation: -4
        corner: 8
        fill: LibraryPalette.surface
        dash: LibraryPalette.dashGrey
    }
    DashedCard {
        x: 60
        y: 30
        rotation: 3
        corner: 12
        fill: LibraryPalette.skyTint
        dash: LibraryPalette.skyInk
    }
    Rectangle {
        x: 40
        y: 7
        width: 46
        height: 46
        radius: 3
        rotation: 6
        color: Qt.rgba(LibraryPalette.ink.r, LibraryPalette.ink.g, LibraryPalette.ink.b, 0.12)
    }
    Rectangle {
        x: 40
        width: 46
        height: 46
        radius: 3
        rotation: 6
        color: LibraryPalette.butter
    }
}
