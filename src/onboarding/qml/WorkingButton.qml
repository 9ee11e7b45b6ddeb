import QtQuick
import Vimsel.Kit
import Vimsel.Onboarding

// Stands in for a button while its request runs: the thinking mark and a
// word such as "Sending…". Takes no input; read as its text.
Rectangle {
    id: working
    property string text
    implicitWidth: row.implicitWidth + 28
    implicitHeight: 32
    radius: 10
    color: WelcomeLook.accentWash
    Accessible.role: Accessible.StaticText
    Accessible.name: text

    Row {
        id: row
        anchors.centerIn: parent
        spacing: 8
        Item {
            width: 18
            height: 18
            anchors.verticalCenter: parent.verticalCenter
            Mark {
                anchors.centerIn: parent
                width: 15
                height: 13
                state: Mark.Thinking
                color: WelcomeLook.accentText
                crop: Qt.rect(18, 22, 62, 56)
            }
        }
        Text {
            objectName: "workingText"
            anchors.verticalCenter: parent.verticalCenter
            text: working.text
            textFormat: Text.PlainText
            color: WelcomeLook.accentText
            font.pixelSize: 13
            font.weight: Font.DemiBold
        }
    }
}
