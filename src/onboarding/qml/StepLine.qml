import QtQuick
import Vimsel.Onboarding

// The centred caption under a step heading, at most `lineWidth` wide.
Text {
    property real lineWidth: 520
    width: Math.min(lineWidth, implicitWidth)
    textFormat: Text.PlainText
    wrapMode: Text.Wrap
    horizontalAlignment: Text.AlignHCenter
    font.pixelSize: 14
    lineHeight: 1.2
    color: WelcomeLook.secondaryText
}
