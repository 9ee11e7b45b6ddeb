import QtQuick
import Vimsel.Island

IslandShell {
    look: ({ width: 300, bodyHeight: 40, insetTop: 2, insetLeft: 16, insetBottom: 10, insetRight: 10 })
    leftItems: [IslandMark { look: ({ kind: 5, still: false, done: 0, steps: 0 }) }]
    bodyItems: [
        Text {
            height: 28
            verticalAlignment: Text.AlignVCenter
            text: "Saving the meeting video…"
            color: IslandPalette.softText
            font.family: IslandPalette.family; font.pixelSize: 13; font.weight: Font.Medium
        }
    ]
}
