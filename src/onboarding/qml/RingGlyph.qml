import QtQuick
import QtQuick.Shapes

// The small drawn ring of the gesture hint, left open at its end.
Shape {
    id: glyph
    property color color: "#E8541A"
    property real lineWidth: 2.1
    readonly property real u: Math.min(width, height) / 20
    antialiasing: true
    ShapePath {
        strokeColor: glyph.color
        strokeWidth: glyph.lineWidth
        fillColor: "transparent"
        capStyle: ShapePath.RoundCap
        joinStyle: ShapePath.RoundJoin
        startX: 4 * glyph.u
        startY: 11 * glyph.u
        PathCubic {
            x: 17.5 * glyph.u; y: 8.5 * glyph.u
            control1X: 3 * glyph.u; control1Y: 5 * glyph.u
            control2X: 15 * glyph.u; control2Y: 3 * glyph.u
        }
        PathCubic {
            x: 4.5 * glyph.u; y: 13.5 * glyph.u
            control1X: 20 * glyph.u; control1Y: 14 * glyph.u
            control2X: 8 * glyph.u; control2Y: 17 * glyph.u
        }
        PathCubic {
            x: 6 * glyph.u; y: 7.5 * glyph.u
            control1X: 2.5 * glyph.u; control1Y: 11.5 * glyph.u
            control2X: 3.5 * glyph.u; control2Y: 8.5 * glyph.u
        }
    }
}
