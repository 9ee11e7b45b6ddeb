import QtQuick
import QtQuick.Layouts
import Vimsel.Kit
import Vimsel.Onboarding

// The banner of a welcome resumed on a saved step.
Rectangle {
    id: banner
    property string text
    signal skip()
    width: 600
    implicitHeight: row.implicitHeight + 24
    radius: 14
    color: WelcomeLook.card
    border.width: 1
    border.color: WelcomeLook.hairline
    RowLayout {
        id: row
        anchors.fill: parent
        anchors.leftMargin: 14
        anchors.rightMargin: 14
        anchors.topMargin: 12
        anchors.bottomMargin: 12
        spacing: 10
        Rectangle {
            implicitWidth: 32
            implicitHeight: 32
            radius: 10
            color: WelcomeLook.accentWash
            StrokeSymbol {
                anchors.centerIn: parent
                width: 15
                height: 15
                name: "clock"
                color: WelcomeLook.accentText
                pointSize: 15
            }
        }
        Text {
            objectName: "resumeText"
            Layout.fillWidth: true
            text: banner.text
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font.pixelSize: 13
            color: WelcomeLook.ink
        }
        WelcomeLink {
            objectName: "skipRest"
            text: "Skip the rest"
            onClicked: banner.skip()
        }
    }
}
