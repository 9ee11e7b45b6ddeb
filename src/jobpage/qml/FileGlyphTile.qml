import QtQuick
import Vimsel.Kit
import Vimsel.JobPage

// The "doc" symbol on a 40 × 40 tile.
Rectangle {
    implicitWidth: 40
    implicitHeight: 40
    radius: 8
    color: PageKit.tile
    Accessible.ignored: true

    StrokeSymbol {
        anchors.centerIn: parent
        width: 16
        height: 16
        name: "doc"
        pointSize: 16
        color: PageKit.inkMuted
    }
}
