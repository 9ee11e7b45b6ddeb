import QtQuick
import Vimsel.Kit
import Vimsel.JobPage

// A square check box, filled with a tick when on.
Rectangle {
    property bool on: false

    implicitWidth: 16
    implicitHeight: 16
    radius: 4
    color: on ? PageKit.accent : PageKit.card
    border.width: 1.5
    border.color: on ? PageKit.accent : PageKit.lineStrong
    Accessible.ignored: true

    StrokeSymbol {
        visible: parent.on
        anchors.centerIn: parent
        width: 9
        height: 9
        name: "checkmark"
        pointSize: 9
        color: PageKit.onAccent
    }
}
