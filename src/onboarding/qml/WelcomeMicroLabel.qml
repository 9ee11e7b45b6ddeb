import QtQuick
import Vimsel.Onboarding

// A small upper-case label.
Text {
    property color tint: WelcomeLook.accentText
    textFormat: Text.PlainText
    font.capitalization: Font.AllUppercase
    font.pixelSize: 11
    font.weight: Font.DemiBold
    font.letterSpacing: 1.1
    color: tint
}
