import QtQuick
import Vimsel.Island

// Seven level bars; at rest (no levels, or reduced motion) they keep their
// base heights.
Row {
    id: bars
    property var levels: null // absent: idle
    property bool reduceMotion: false
    property real t: 0
    readonly property var bases: [6, 14, 18, 10, 16, 7, 12]
    readonly property var tones: [0, 0, 1, 1, 0, 0, 1]
    readonly property real amplitude: {
        if (!levels || levels.length === 0)
            return 0.08
        const n = Math.min(4, levels.length)
        let sum = 0
        for (let i = levels.length - n; i < levels.length; ++i)
            sum += levels[i]
        return Math.min(sum / n * 1.6 + 0.08, 1)
    }
    spacing: 3
    height: 18
    Accessible.ignored: true
    Timer {
        interval: 33
        repeat: true
        running: bars.levels !== null && !bars.reduceMotion && bars.visible
        onTriggered: bars.t = Date.now() / 1000
    }
    Repeater {
        model: 7
        Rectangle {
            readonly property real wave: bars.reduceMotion ? 1
                : (Math.sin(((bars.t - 0.09 * index) / 0.9) * 2 * Math.PI) * 0.5 + 0.5) * 0.45 + 0.55
            width: 3
            radius: 1.5
            anchors.verticalCenter: parent.verticalCenter
            height: bars.levels === null ? bars.bases[index]
                : Math.max((bars.amplitude * 0.65 + 0.35) * bars.bases[index] * wave, 3)
            color: bars.tones[index] ? IslandPalette.orange : IslandPalette.cyan
        }
    }
}
