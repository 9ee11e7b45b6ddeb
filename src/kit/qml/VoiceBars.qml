import QtQuick
import Vimsel.Kit

// Seven bars that move with the voice. By default they follow `levels`;
// at rest (no levels, or reduced motion) they keep their base heights. A
// user may give its own heights by the bar and the time instead.
Item {
    id: bars
    property var levels: null // absent: idle
    property bool reduceMotion: false
    // The bars move, on a timer, only while this holds and they show.
    property bool moving: levels !== null && !reduceMotion
    property int interval: 33
    // The time the bars move by, in seconds.
    property var clock: function() { return Date.now() / 1000 }
    property real t: 0
    // The height of bar `index` at time `t`.
    property var barHeight: function(index, t) {
        if (bars.levels === null)
            return bars.bases[index]
        const wave = bars.reduceMotion ? 1
            : (Math.sin(((t - 0.09 * index) / 0.9) * 2 * Math.PI) * 0.5 + 0.5) * 0.45 + 0.55
        return Math.max((bars.amplitude * 0.65 + 0.35) * bars.bases[index] * wave, 3)
    }
    // The first two of every four bars take `tone`, the others the accent.
    property color tone: "#8FE3F5"
    readonly property var bases: [6, 14, 18, 10, 16, 7, 12]
    readonly property real amplitude: {
        if (!levels || levels.length === 0)
            return 0.08
        const n = Math.min(4, levels.length)
        let sum = 0
        for (let i = levels.length - n; i < levels.length; ++i)
            sum += levels[i]
        return Math.min(sum / n * 1.6 + 0.08, 1)
    }
    implicitWidth: row.implicitWidth
    implicitHeight: 18
    Accessible.ignored: true
    Timer {
        interval: bars.interval
        repeat: true
        running: bars.moving && bars.visible
        onTriggered: bars.t = bars.clock()
    }
    Row {
        id: row
        anchors.centerIn: parent
        spacing: 3
        Repeater {
            model: 7
            Rectangle {
                required property int index
                anchors.verticalCenter: parent.verticalCenter
                width: 3
                height: bars.barHeight(index, bars.t)
                radius: 1.5
                color: index % 4 < 2 ? bars.tone : WindowPalette.accent
            }
        }
    }
}
