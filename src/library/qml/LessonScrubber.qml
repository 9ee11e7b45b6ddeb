import QtQuick
import Vimsel.Library

// The strip of a lesson's steps: the track, the progress to the chosen
// step, a tick per step and the knob; a drag chooses the step under it.
Item {
    id: scrubber
    required property LessonPlayerModel player
    // Read so that the places follow the chosen step.
    readonly property int step: player.step
    implicitHeight: 16
    activeFocusOnTab: true
    Accessible.role: Accessible.Slider
    Accessible.name: "Start from step"
    Accessible.description: player.scrubberValue
    Accessible.onIncreaseAction: player.increment()
    Accessible.onDecreaseAction: player.decrement()
    Keys.onRightPressed: player.increment()
    Keys.onUpPressed: player.increment()
    Keys.onLeftPressed: player.decrement()
    Keys.onDownPressed: player.decrement()

    Rectangle {
        objectName: "track"
        y: 6
        width: parent.width
        height: 4
        radius: 2
        color: LibraryPalette.dashGrey
        Accessible.ignored: true
    }
    Rectangle {
        objectName: "progress"
        y: 6
        width: scrubber.step >= 0 ? scrubber.player.progressWidth(scrubber.width) : 0
        height: 4
        radius: 2
        color: LibraryPalette.orange
        Accessible.ignored: true
    }
    Repeater {
        objectName: "ticks"
        model: scrubber.player.ticks(scrubber.width)
        Rectangle {
            required property real modelData
            objectName: "tick"
            x: modelData
            y: 2
            width: 2
            height: 12
            color: LibraryPalette.grey
            Accessible.ignored: true
        }
    }
    Item {
        objectName: "knob"
        x: scrubber.step >= 0 ? scrubber.player.knobX(scrubber.width) : 0
        width: 16
        height: 16
        Accessible.ignored: true
        // The shadow: black at a fifth, a point down.
        Rectangle {
            y: 1
            width: 16
            height: 16
            radius: 8
            color: Qt.rgba(0, 0, 0, 0.2)
        }
        Rectangle {
            width: 16
            height: 16
            radius: 8
            color: "white"
            border.width: 1
            border.color: LibraryPalette.dashGrey
        }
    }
    MouseArea {
        anchors.fill: parent
        onPressed: mouse => scrubber.player.dragTo(mouse.x, scrubber.width)
        onPositionChanged: mouse => scrubber.player.dragTo(mouse.x, scrubber.width)
    }
}
