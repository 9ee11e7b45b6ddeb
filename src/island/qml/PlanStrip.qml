import QtQuick
import Vimsel.Island

// The guide's parts: done ones ticked, the current one named, the rest numbered.
Row {
    id: strip
    property var parts: []
    height: 24
    spacing: 6
    Repeater {
        model: strip.parts
        Item {
            width: modelData.state === "current" ? chip.implicitWidth : 24
            height: 24
            Rectangle {
                visible: modelData.state !== "current"
                anchors.fill: parent
                radius: 12
                color: "transparent"
                border.color: IslandPalette.keyEdge
                border.width: 1
                IslandSymbol {
                    visible: modelData.state === "done"
                    anchors.centerIn: parent; width: 10; height: 10
                    name: "checkmark"; color: IslandPalette.softText; weight: 2
                }
                Text {
                    visible: modelData.state === "coming"
                    anchors.centerIn: parent
                    text: modelData.number
                    color: IslandPalette.dimText
                    font.family: IslandPalette.family; font.pixelSize: 12
                }
            }
            Rectangle {
                id: chip
                visible: modelData.state === "current"
                implicitWidth: 4 + 16 + 6 + title.implicitWidth + 10
                height: 24
                radius: 12
                color: "transparent"
                border.color: IslandPalette.cyan
                border.width: 1.5
                Rectangle {
                    x: 4; anchors.verticalCenter: parent.verticalCenter
                    width: 16; height: 16; radius: 8; color: IslandPalette.cyan
                    Text {
                        anchors.centerIn: parent
                        text: modelData.number
                        color: IslandPalette.discInk
                        font.family: IslandPalette.family; font.pixelSize: 11; font.weight: Font.Bold
                    }
                }
                Text {
                    id: title
                    x: 26; anchors.verticalCenter: parent.verticalCenter
                    text: modelData.title
                    textFormat: Text.PlainText
                    color: IslandPalette.white
                    font.family: IslandPalette.family; font.pixelSize: 12; font.weight: Font.DemiBold
                    maximumLineCount: 1
                }
            }
        }
    }
}
