import QtQuick
import Vimsel.Kit
import Vimsel.Onboarding

// The thinking mark beside a line of the sign-in under way.
Row {
    property string text
    spacing: 8
    WelcomeMark {
        anchors.verticalCenter: parent.verticalCenter
        size: 18
        state: Mark.Thinking
    }
    Text {
        anchors.verticalCenter: parent.verticalCenter
        text: parent.text
        textFormat: Text.PlainText
        font.pixelSize: 13
        color: WelcomeLook.ink
    }
}
