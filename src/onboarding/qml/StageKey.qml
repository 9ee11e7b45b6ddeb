import QtQuick
import Vimsel.Onboarding

// A large key cap, the same in light and dark.
KeyCap {
    fontSize: 18
    fontWeight: Font.Bold
    inset: 14
    minimumWidth: 72
    capHeight: 60
    corner: 12
    baseShift: 4
    ink: WelcomeLook.fixedInk
    face: WelcomeLook.white
    edge: WelcomeLook.stageKeyEdge
}
