import QtQuick
import Vimsel.Onboarding

// A text caret that blinks in step with every other caret.
Rectangle {
    id: caret
    property real caretHeight: 18
    implicitWidth: 2
    implicitHeight: caretHeight
    color: WelcomeLook.caret
    opacity: shown ? 1 : 0
    property bool shown: WelcomeLook.caretOn(Date.now())
    Timer {
        interval: 50
        repeat: true
        running: caret.visible
        onTriggered: caret.shown = WelcomeLook.caretOn(Date.now())
    }
}
