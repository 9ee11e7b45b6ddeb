import QtQuick
import QtQuick.Shapes
import Vimsel.Kit
import Vimsel.Notch

// A checklist step's state: a tick, a ring half drawn, or an empty ring.
Item {
    id: mark
    property string state
    readonly property real u: width / 20
    implicitWidth: 14
    implicitHeight: 14
    Accessible.name: state === "completed" ? "Done" : state === "in_progress" ? "Under way" : "To come"

    Shape {
        anchors.fill: parent
        visible: mark.state === "completed"
        ShapePath {
            strokeColor: NotchKit.mint
            strokeWidth: 2.2 * mark.u
            fillColor: "transparent"
            capStyle: ShapePath.RoundCap
            joinStyle: ShapePath.RoundJoin
            startX: 5 * mark.u; startY: 10.5 * mark.u
            PathLine { x: 8.2 * mark.u; y: 13.7 * mark.u }
            PathLine { x: 15 * mark.u; y: 7 * mark.u }
        }
    }
    Rectangle {
        anchors.centerIn: parent
        visible: mark.state !== "completed"
        width: 11 * mark.u
        height: width
        radius: width / 2
        color: "transparent"
        border.width: (mark.state === "in_progress" ? 2.2 : 1.6) * mark.u
        border.color: mark.state === "in_progress" ? Qt.rgba(1, 1, 1, 0.3)
                                                    : Qt.rgba(NotchKit.mutedText.r, NotchKit.mutedText.g,
                                                              NotchKit.mutedText.b, 0.6)
    }
    Shape {
        anchors.fill: parent
        visible: mark.state === "in_progress"
        ShapePath {
            strokeColor: NotchKit.accent
            strokeWidth: 2.2 * mark.u
            fillColor: "transparent"
            capStyle: ShapePath.RoundCap
            PathAngleArc {
                centerX: 10 * mark.u; centerY: 10 * mark.u
                radiusX: 4.4 * mark.u; radiusY: 4.4 * mark.u
                startAngle: -90; sweepAngle: 180
            }
        }
    }
}
