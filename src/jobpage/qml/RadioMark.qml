import QtQuick
import Vimsel.JobPage

// A round mark, filled when on.
Item {
    property bool on: false
    property bool faded: false

    implicitWidth: 15
    implicitHeight: 16
    opacity: faded ? 0.6 : 1
    Accessible.ignored: true

    Rectangle {
        y: 1
        width: 15
        height: 15
        radius: 7.5
        color: "transparent"
        border.width: 1.5
        border.color: parent.on ? PageKit.accent : PageKit.lineStrong
        Rectangle {
            visible: parent.parent.on
            anchors.fill: parent
            anchors.margins: 4
            radius: width / 2
            color: PageKit.accent
        }
    }
}
