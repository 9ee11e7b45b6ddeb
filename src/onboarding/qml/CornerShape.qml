import QtQuick
import Vimsel.Onboarding
import QtQuick.Shapes

// A filled rectangle with its own radius at each corner.
Shape {
    id: shape
    property color fill
    property real topLeft: 0
    property real topRight: 0
    property real bottomRight: 0
    property real bottomLeft: 0
    // An outline drawn on the edge, none by default.
    property color stroke: "transparent"
    property real strokeWidth: -1
    property bool dashed: false
    antialiasing: true
    ShapePath {
        fillColor: shape.fill
        strokeColor: shape.stroke
        strokeWidth: shape.strokeWidth
        strokeStyle: shape.dashed ? ShapePath.DashLine : ShapePath.SolidLine
        dashPattern: [5 / Math.max(1, shape.strokeWidth), 4 / Math.max(1, shape.strokeWidth)]
        startX: shape.topLeft
        startY: 0
        PathLine { x: shape.width - shape.topRight; y: 0 }
        PathArc { x: shape.width; y: shape.topRight; radiusX: shape.topRight; radiusY: shape.topRight }
        PathLine { x: shape.width; y: shape.height - shape.bottomRight }
        PathArc { x: shape.width - shape.bottomRight; y: shape.height; radiusX: shape.bottomRight; radiusY: shape.bottomRight }
        PathLine { x: shape.bottomLeft; y: shape.height }
        PathArc { x: 0; y: shape.height - shape.bottomLeft; radiusX: shape.bottomLeft; radiusY: shape.bottomLeft }
        PathLine { x: 0; y: shape.topLeft }
        PathArc { x: shape.topLeft; y: 0; radiusX: shape.topLeft; radiusY: shape.topLeft }
    }
}
