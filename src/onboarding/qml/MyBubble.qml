import QtQuick
import Vimsel.Onboarding

// One of the user's answers, on the right.
WelcomeBubble {
    id: bubble
    property string text
    mine: true
    naturalTextWidth: line.implicitWidth
    color: "#FFF4C2"
    outline: "#F2E39A"
    BubbleLine {
        id: line
        objectName: "text"
        width: bubble.textWidth
        text: bubble.text
    }
}
