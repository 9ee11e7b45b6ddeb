import QtQuick
import Vimsel.Island

// Meeting notes are running.
Item {
    implicitWidth: 15
    implicitHeight: 15
    Accessible.name: "Meeting notes are running"
    Rectangle { anchors.fill: parent; radius: 7.5; color: IslandPalette.orange; opacity: 0.32 }
    Rectangle { anchors.centerIn: parent; width: 9; height: 9; radius: 4.5; color: IslandPalette.orange }
}
