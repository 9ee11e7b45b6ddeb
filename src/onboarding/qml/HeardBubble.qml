import QtQuick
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
        VoiceBars {
            id: bars
        }
        BubbleLine {
            id: line
            objectName: "text"
            width: bubble.textWidth
            text: BubbleText.heard(bubble.words)
        }
    }
}
