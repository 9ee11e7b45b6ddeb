import QtQuick
import Vimsel.Island
import Vimsel.Kit

// Notes being taken: clock, voice or video status, pause and stop.
IslandShell {
    id: face
    required property var island
    leftItems: [
        Item {
            visible: face.look.paused === true
            width: 15; height: 15
            Rectangle {
                anchors.centerIn: parent; width: 10; height: 10; radius: 5
                color: "transparent"; border.color: IslandPalette.dimText; border.width: 2
            }
        },
        RecordingDot { visible: face.look.paused !== true }
    ]
    rightItems: [IslandMark { look: face.look.mark || ({ kind: 1, still: true, done: 0, steps: 0 }) }]
    bodyItems: [
        Item {
            width: parent ? parent.width : 0
            height: 28
            Row {
                anchors.verticalCenter: parent.verticalCenter
                spacing: 10
                Rectangle {
                    visible: face.look.paused === true
                    anchors.verticalCenter: parent.verticalCenter
                    width: pausedRow.implicitWidth + 16; height: 22; radius: 11
                    color: IslandPalette.white
                    Row {
                        id: pausedRow
                        anchors.centerIn: parent
                        spacing: 4
                        Row {
                            anchors.verticalCenter: parent.verticalCenter
                            spacing: 2
                            Rectangle { width: 2; height: 7; radius: 1; color: IslandPalette.ink }
                            Rectangle { width: 2; height: 7; radius: 1; color: IslandPalette.ink }
                        }
                        Text {
                            text: "Paused"; color: IslandPalette.ink
                            font.family: IslandPalette.family; font.pixelSize: 11; font.weight: Font.Bold
                        }
                    }
                }
                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    text: face.look.clock || ""
                    color: face.look.paused ? IslandPalette.dimText : IslandPalette.white
                    font.family: IslandPalette.family; font.pixelSize: 13; font.weight: Font.DemiBold
                }
                Text {
                    visible: face.look.paused === true
                    anchors.verticalCenter: parent.verticalCenter
                    text: "Nothing is heard"
                    color: IslandPalette.dimText
                    font.family: IslandPalette.family; font.pixelSize: 12; font.weight: Font.Medium
                }
                Row {
                    visible: face.look.paused !== true && face.look.videoNote !== undefined
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: 6
                    IslandSymbol {
                        width: 13; height: 13
                        name: face.look.videoSymbol || ""
                        color: IslandPalette.named(face.look.videoColor)
                    }
                    Text {
                        text: face.look.videoNote || ""
                        textFormat: Text.PlainText
                        color: IslandPalette.named(face.look.videoColor)
                        font.family: IslandPalette.family; font.pixelSize: 12; font.weight: Font.Medium
                        maximumLineCount: 1
                    }
                }
                VoiceBars {
                    visible: face.look.paused !== true && face.look.videoNote === undefined
                    anchors.verticalCenter: parent.verticalCenter
                    levels: face.island.levels
                    reduceMotion: face.island.reduceMotion
                }
            }
            Row {
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                spacing: 10
                RoundButton {
                    objectName: "meetingPause"
                    glyph: face.look.paused ? "play" : "pause"
                    size: 28
                    fill: face.look.paused ? IslandPalette.white : IslandPalette.keyFace
                    ink: face.look.paused ? IslandPalette.ink : IslandPalette.white
                    help: face.look.paused ? "Resume" : "Pause"
                    onClicked: face.island.toggleMeetingPause()
                }
                RoundButton {
                    objectName: "meetingStop"
                    glyph: "stop"; size: 28; fill: IslandPalette.orange; ink: IslandPalette.ink
                    help: "Stop and save"
                    onClicked: face.island.stopMeeting()
                }
            }
        }
    ]
}
