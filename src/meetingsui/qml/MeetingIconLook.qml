import QtQuick
import Vimsel.Kit
import Vimsel.MeetingsUi

// A 30-point square tile with a symbol; `on` highlights it.
Rectangle {
    property string symbol
    property bool on: false
    implicitWidth: 30
    implicitHeight: 30
    radius: 8
    color: on ? MeetingPalette.accentSoft : MeetingPalette.card
    border.width: 1
    border.color: on ? MeetingPalette.accentText : MeetingPalette.line

    StrokeSymbol {
        anchors.centerIn: parent
        width: 13
        height: 13
        name: parent.symbol
        color: parent.on ? MeetingPalette.accentText : MeetingPalette.inkSecondary
    }
}
