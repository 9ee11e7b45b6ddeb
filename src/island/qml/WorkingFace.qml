import QtQuick
import Vimsel.Island

// Jobs at work: the working mark, a label and a dial per job (three at most).
IslandShell {
    id: face
    leftItems: [
        IslandMark { look: ({ kind: 0, still: false, done: 0, steps: 0 }) },
        Text {
            text: face.look.label || ""
            color: IslandPalette.white
            font.family: IslandPalette.family; font.pixelSize: 13; font.weight: Font.DemiBold
            maximumLineCount: 1
        }
    ]
    rightItems: [
        Row {
            spacing: 6
            Repeater {
                model: face.look.dials || []
                IslandDial {
                    width: modelData.size; height: modelData.size
                    done: modelData.done; steps: modelData.steps; tick: modelData.tick
                    Accessible.name: accessibleLabel
                }
            }
        }
    ]
}
