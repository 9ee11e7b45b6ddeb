import QtQuick
import Vimsel.Island

// The offer to take notes on a call, with its countdown and video choice.
IslandShell {
    id: face
    required property var island
    leftItems: [IslandMark { look: ({ kind: 3, still: face.look.markStill === true, done: 0, steps: 0 }) }]
    rightItems: [
        Row {
            spacing: 8
            Accessible.name: face.look.countdownHelp || ""
            Item {
                width: 16; height: 16
                anchors.verticalCenter: parent.verticalCenter
                Canvas {
                    anchors.centerIn: parent
                    width: 13; height: 13
                    property real ring: face.look.ring || 0
                    onRingChanged: requestPaint()
                    onPaint: {
                        const c = getContext("2d")
                        c.reset()
                        c.lineWidth = 1.6
                        c.strokeStyle = IslandPalette.keyEdge
                        c.beginPath(); c.arc(6.5, 6.5, 5.6, 0, 2 * Math.PI); c.stroke()
                        if (ring > 0) {
                            c.strokeStyle = IslandPalette.dimText
                            c.lineCap = "round"
                            c.beginPath(); c.arc(6.5, 6.5, 5.6, -Math.PI / 2, -Math.PI / 2 + ring * 2 * Math.PI); c.stroke()
                        }
                    }
                }
            }
            Text {
                anchors.verticalCenter: parent.verticalCenter
                text: (face.look.remaining || 0) + " s"
                color: IslandPalette.dimText
                font.family: IslandPalette.family; font.pixelSize: 11
            }
        }
    ]
    bodyItems: [
        Column {
            spacing: 2
            Text {
                height: 19
                text: face.look.title || ""
                textFormat: Text.PlainText
                color: IslandPalette.white
                font.family: IslandPalette.family; font.pixelSize: 14; font.weight: Font.DemiBold
                maximumLineCount: 1
            }
            Text {
                height: 16
                text: face.look.subtitle || ""
                textFormat: Text.PlainText
                color: IslandPalette.dimText
                font.family: IslandPalette.family; font.pixelSize: 12
                maximumLineCount: 1
            }
        },
        Item {
            width: parent ? parent.width : 0
            height: 32
            Rectangle {
                id: toggle
                visible: face.look.videoToggle === true
                anchors.verticalCenter: parent.verticalCenter
                width: toggleRow.implicitWidth + 24; height: 32; radius: 16
                color: face.look.videoOn ? IslandPalette.keyFace : "transparent"
                border.color: face.look.videoOn ? IslandPalette.orange : IslandPalette.keyEdge
                border.width: 1
                Accessible.role: Accessible.CheckBox
                Accessible.name: face.look.videoOn ? "Video on" : "Video off"
                Accessible.description: face.look.videoOn ? "On" : "Off"
                Row {
                    id: toggleRow
                    anchors.centerIn: parent
                    spacing: 6
                    IslandSymbol {
                        anchors.verticalCenter: parent.verticalCenter
                        width: 12; height: 12
                        name: face.look.videoOn ? "checkmark" : "video"
                        color: face.look.videoOn ? IslandPalette.white : IslandPalette.softText
                    }
                    Text {
                        text: face.look.videoOn ? "Video on" : "Video off"
                        color: face.look.videoOn ? IslandPalette.white : IslandPalette.softText
                        font.family: IslandPalette.family; font.pixelSize: 12; font.weight: Font.Medium
                    }
                }
                MouseArea { anchors.fill: parent; onClicked: face.island.toggleVideo() }
            }
            Row {
                visible: face.look.videoToggle !== true
                anchors.verticalCenter: parent.verticalCenter
                spacing: 6
                IslandSymbol { width: 12; height: 12; name: "video.slash"; color: IslandPalette.dimText }
                Text {
                    text: "Video can't be recorded here"
                    color: IslandPalette.dimText
                    font.family: IslandPalette.family; font.pixelSize: 12
                }
            }
            Row {
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                spacing: 8
                IslandButton { title: "Not this call"; onClicked: face.island.dismissPrompt() }
                IslandButton { title: face.look.accept || "Take notes"; kind: "primary"; onClicked: face.island.acceptPrompt() }
            }
        }
    ]
}
