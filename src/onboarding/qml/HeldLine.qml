import QtQuick
import Vimsel.Onboarding

// The keys being held, then a text, on a peach strip.
Rectangle {
    id: held
    property var caps: []
    property string text
    implicitWidth: row.implicitWidth + 28
    implicitHeight: row.implicitHeight + 16
    radius: 12
    color: WelcomeLook.accentWash
    Row {
        id: row
        anchors.centerIn: parent
        spacing: 8
        Repeater {
            model: held.caps
            WelcomeKbd {
                required property string modelData
                anchors.verticalCenter: parent.verticalCenter
                symbol: modelData
            }
        }
        Text {
            anchors.verticalCenter: parent.verticalCenter
            text: held.text
            textFormat: Text.PlainText
            font.pixelSize: 13
            font.weight: Font.DemiBold
            color: WelcomeLook.accentText
        }
    }
}
