import QtQuick
import Vimsel.Onboarding

// A large quoted line in the brand's heavy face.
Text {
    property string quote
    property real size: 28
    text: "\u201C" + quote + "\u201D"
    textFormat: Text.PlainText
    wrapMode: Text.Wrap
    font.family: WelcomeLook.brandFamily
    font.pixelSize: size
    font.weight: Font.ExtraBold
    font.letterSpacing: -0.02 * size
    color: WelcomeLook.fixedInk
}
