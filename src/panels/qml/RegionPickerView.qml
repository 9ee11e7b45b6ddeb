import QtQuick
import Vimsel.Kit

// The region pick overlay: dimmed screen (where a compositor can blend the
// dim), the selection left clear with its outline and size, the hint pill;
// the whole-screen frame after a click. Pointer events go to the picker.
Item {
    id: root
    required property QtObject picker
    readonly property color inkColour: Qt.rgba(1, 106 / 255, 43 / 255, 1)
    readonly property color pill: Qt.rgba(22 / 255, 22 / 255, 29 / 255, 1)
    readonly property rect sel: picker.selection

    // The dim around the selection.
    Rectangle {
        visible: Compositing.active && !picker.wholeScreen && !picker.selecting
        anchors.fill: parent
        color: Qt.rgba(0, 0, 0, 0.35)
    }
    Repeater {
        model: Compositing.active && picker.selecting && !picker.wholeScreen ? [
            Qt.rect(0, 0, root.width, root.sel.y),
            Qt.rect(0, root.sel.y + root.sel.height, root.width, root.height - root.sel.y - root.sel.height),
            Qt.rect(0, root.sel.y, root.sel.x, root.sel.height),
            Qt.rect(root.sel.x + root.sel.width, root.sel.y, root.width - root.sel.x - root.sel.width, root.sel.height)
        ] : []
        delegate: Rectangle {
            required property rect modelData
            x: modelData.x
            y: modelData.y
            width: modelData.width
            height: modelData.height
            color: Qt.rgba(0, 0, 0, 0.35)
        }
    }
    Rectangle {
        visible: picker.selecting && !picker.wholeScreen
        x: root.sel.x
        y: root.sel.y
        width: root.sel.width
        height: root.sel.height
        radius: 8
        color: "transparent"
        border.width: 6.5
        border.color: "white"
        Rectangle {
            anchors.fill: parent
            radius: 8
            color: "transparent"
            border.width: 2.5
            border.color: root.inkColour
        }
    }
    Rectangle {
        visible: picker.wholeScreen
        anchors.fill: parent
        anchors.margins: 5.25
        radius: 13
        color: "transparent"
        border.width: 6.5
        border.color: "white"
        Rectangle {
            anchors.fill: parent
            radius: 13
            color: "transparent"
            border.width: 2.5
            border.color: root.inkColour
        }
    }

    // Size label
    Rectangle {
        id: sizePill
        visible: picker.selecting && !picker.wholeScreen
        readonly property point origin: picker.labelOrigin(width)
        x: origin.x
        y: origin.y
        width: Math.ceil(sizeLabel.implicitWidth) + 20
        height: 24
        radius: 12
        color: root.pill
        border.width: 1.5
        border.color: "white"
        Text {
            id: sizeLabel
            x: 10
            anchors.verticalCenter: parent.verticalCenter
            text: picker.sizeText
            color: "white"
            font.pixelSize: 12
            font.weight: Font.DemiBold
        }
    }

    // Hint
    Rectangle {
        visible: !picker.wholeScreen
        anchors.horizontalCenter: parent.horizontalCenter
        y: 120
        height: 42
        width: hint.implicitWidth + 36
        radius: 21
        color: root.pill
        Row {
            id: hint
            x: 18
            anchors.verticalCenter: parent.verticalCenter
            spacing: 10
            Text {
                anchors.verticalCenter: parent.verticalCenter
                text: "Drag over what to hand off · click for the whole screen ·"
                color: "white"
                font.pixelSize: 15
                font.weight: Font.DemiBold
            }
            Rectangle {
                anchors.verticalCenter: parent.verticalCenter
                height: 20
                width: Math.max(Math.ceil(esc.implicitWidth) + 10, 20)
                radius: 5
                color: Qt.rgba(38 / 255, 38 / 255, 47 / 255, 1)
                border.width: 1
                border.color: Qt.rgba(58 / 255, 58 / 255, 70 / 255, 1)
                Text {
                    id: esc
                    anchors.centerIn: parent
                    text: "esc"
                    color: "white"
                    font.pixelSize: 11
                    font.weight: Font.DemiBold
                }
            }
            Text {
                anchors.verticalCenter: parent.verticalCenter
                text: "cancels"
                color: "white"
                font.pixelSize: 15
                font.weight: Font.DemiBold
            }
        }
    }

    MouseArea {
        anchors.fill: parent
        cursorShape: Qt.CrossCursor
        onPressed: (mouse) => picker.pressed(mouse.x, mouse.y)
        onPositionChanged: (mouse) => picker.moved(mouse.x, mouse.y)
        onReleased: (mouse) => picker.released(mouse.x, mouse.y)
    }
}
