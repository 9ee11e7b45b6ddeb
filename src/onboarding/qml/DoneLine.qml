import QtQuick
import Vimsel.Onboarding

// A line with a round check mark.
Row {
    property string text
    spacing: 8
    WelcomeCheck {
        anchors.verticalCenter: parent.verticalCenter
        size: 22
    }
    Text {
        anchors.verticalCenter: parent.verticalCenter
        text: parent.text
        textFormat: Text.PlainText
        font.pixelSize: 14
        font.weight: Font.DemiBold
        color: WelcomeLook.ink
    }
}
