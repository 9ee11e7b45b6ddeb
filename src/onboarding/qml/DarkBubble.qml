import QtQuick
import Vimsel.Onboarding

// A dark speech bubble, its tail corner at the bottom left.
Item {
    id: bubble
    property string text
    implicitWidth: words.implicitWidth + 28
    implicitHeight: words.implicitHeight + 24
    CornerShape {
        anchors.fill: parent
        fill: WelcomeLook.bubble
        topLeft: 16
        topRight: 16
        bottomRight: 16
        bottomLeft: 6
    }
    Text {
        id: words
        x: 14
        y: 12
        width: bubble.width - 28
        text: bubble.text
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        font.pixelSize: 13
        lineHeight: 1.15
        color: "white"
    }
}
