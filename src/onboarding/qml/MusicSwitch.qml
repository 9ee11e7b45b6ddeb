import QtQuick
import Vimsel.Kit
import Vimsel.Onboarding

// The header's music switch: flips the tour music's mute.
Rectangle {
    id: music
    required property WelcomeFlow flow
    implicitWidth: row.implicitWidth + 20
    implicitHeight: 28
    radius: 14
    color: WelcomeLook.card
    border.width: 1
    border.color: WelcomeLook.softLine
    Accessible.role: Accessible.Button
    Accessible.name: "Music"
    Accessible.description: flow.musicMuted ? "Off" : "On"
    Accessible.onPressAction: music.flow.toggleMusic()

    Row {
        id: row
        anchors.centerIn: parent
        spacing: 6
        StrokeSymbol {
            anchors.verticalCenter: parent.verticalCenter
            width: 11
            height: 11
            name: music.flow.musicIcon
            color: WelcomeLook.secondaryText
            pointSize: 11
        }
        Text {
            objectName: "musicText"
            anchors.verticalCenter: parent.verticalCenter
            text: music.flow.musicText
            textFormat: Text.PlainText
            font.pixelSize: 12
            font.weight: Font.Medium
            color: WelcomeLook.secondaryText
        }
    }
    HoverTip {
        objectName: "musicTip"
        text: music.flow.musicTooltip
        shown: area.containsMouse
    }
    MouseArea {
        id: area
        anchors.fill: parent
        hoverEnabled: true
        onClicked: music.flow.toggleMusic()
    }
}
