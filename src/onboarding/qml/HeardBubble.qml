import QtQuick
import Vimsel.Kit
import Vimsel.Onboarding

// The words heard so far while the user still talks, under moving bars.
WelcomeBubble {
    id: bubble
    property string words
    mine: true
    naturalTextWidth: Math.max(line.implicitWidth, bars.implicitWidth)
    color: "#FFF4C2"
    outline: "#7A5B00"
    outlineWidth: 1.5
    dashed: true
    Column {
        width: bubble.textWidth
        spacing: 6
        // Moving while someone speaks, at most 15 times a second.
        VoiceBars {
            id: bars
            moving: true
            interval: 67
            clock: function() { return BubbleText.referenceSeconds(Date.now()) }
            t: BubbleText.referenceSeconds(Date.now())
            barHeight: function(index, t) { return BubbleText.barHeight(index, t, false) }
            tone: "#4A7DFF"
        }
        BubbleLine {
            id: line
            objectName: "text"
            width: bubble.textWidth
            text: BubbleText.heard(bubble.words)
        }
    }
}
