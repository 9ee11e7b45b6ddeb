import QtQuick
import Vimsel.Kit
import Vimsel.Onboarding

// A line with the mark at rest.
Row {
    property string text
    spacing: 8
    WelcomeMark {
        anchors.verticalCenter: parent.verticalCenter
        size: 18
        state: Mark.Idle
    }
    Text {
        anchors.verticalCenter: parent.verticalCenter
        text: parent.text
        textFormat: Text.PlainText
        font.pixelSize: 13
        color: WelcomeLook.mutedText
    }
}
