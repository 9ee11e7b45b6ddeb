import QtQuick
import Vimsel.Onboarding

// An assistant line typed out by characters; the hidden whole line sets
// the size from the first character on.
WelcomeBubble {
    id: bubble
    property string text
    property int revealed: 0
    property bool fill: false
    mine: false
    maxWidth: fill ? -1 : 450
    verticalPadding: fill ? 12 : 10
    naturalTextWidth: whole.implicitWidth
    color: WelcomeLook.dark ? "#26262F" : "#FFFFFF"
    outline: WelcomeLook.dark ? "#2E2E38" : "#E7E7E1"

    BubbleLine {
        id: whole
        objectName: "whole"
        width: bubble.textWidth
        opacity: 0
        text: bubble.text
        font.weight: Font.Medium
    }
    // The caret runs on after the shown characters in the accent; a
    // zero-width space lets it wrap alone, so the shown text lays out as
    // the line above it does.
    BubbleLine {
        objectName: "caret"
        visible: BubbleText.typing(bubble.text, bubble.revealed)
        width: bubble.textWidth
        height: whole.height
        text: BubbleText.shown(bubble.text, bubble.revealed) + "\u200B\u258F"
        font.weight: Font.Medium
        color: WelcomeLook.dark ? "#FF7A45" : "#E8541A"
    }
    BubbleLine {
        objectName: "shown"
        width: bubble.textWidth
        height: whole.height
        text: BubbleText.shown(bubble.text, bubble.revealed)
        font.weight: Font.Medium
        color: WelcomeLook.dark ? "#FFFFFF" : "#16161D"
    }
}
