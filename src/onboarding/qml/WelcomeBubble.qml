import QtQuick
import Vimsel.Onboarding

// The bubble recipe of the interview: padding, an uneven rounded outline
// with the small tail corner at the speaker's side, and a width cap; the
// text's own width when it is narrower. `maxWidth` below 0 fills `available`.
Item {
    id: bubble
    default property alias content: body.data
    property bool mine: false
    property real maxWidth: 430
    property real available: 688
    property real naturalTextWidth: 0
    property real verticalPadding: 10
    property color color
    property color outline
    property real outlineWidth: 1
    property bool dashed: false
    readonly property real textWidth: Math.max(0, (maxWidth < 0 ? available
                                                               : Math.min(maxWidth, available, naturalTextWidth + 28)) - 28)
    implicitWidth: textWidth + 28
    implicitHeight: body.childrenRect.height + 2 * verticalPadding

    CornerShape {
        anchors.fill: parent
        fill: bubble.color
        stroke: bubble.outline
        strokeWidth: bubble.outlineWidth
        dashed: bubble.dashed
        topLeft: 16
        topRight: 16
        bottomLeft: bubble.mine ? 16 : 6
        bottomRight: bubble.mine ? 6 : 16
    }
    Item {
        id: body
        x: 14
        y: bubble.verticalPadding
        width: bubble.textWidth
        height: childrenRect.height
    }
}
