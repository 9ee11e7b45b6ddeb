import QtQuick
import Vimsel.Kit
import Vimsel.MeetingsUi

// The box before a task: filled with a check when done. Not a control.
Rectangle {
    property bool done: false
    width: 16
    height: 16
    radius: 4
    color: done ? MeetingPalette.accent : MeetingPalette.card
    border.width: 1.5
    border.color: done ? MeetingPalette.accent : MeetingPalette.border
    Accessible.role: Accessible.StaticText
    Accessible.name: done ? "Done" : "To do"

    StrokeSymbol {
        anchors.centerIn: parent
        width: 9
        height: 9
        visible: parent.done
        name: "checkmark"
        color: MeetingPalette.darkInk
    }
}
