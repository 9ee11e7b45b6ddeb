import QtQuick
import Vimsel.Island

// While the agent drives: keep off the mouse, or stop it.
Row {
    id: banner
    property bool warning: false
    signal stop()
    height: 32
    spacing: 10
    width: parent ? parent.width : implicitWidth
    Rectangle {
        visible: banner.warning
        anchors.verticalCenter: parent.verticalCenter
        width: careful.implicitWidth + 16; height: 20; radius: 10
        color: IslandPalette.peach
        Text {
            id: careful
            anchors.centerIn: parent
            text: "Careful"
            color: IslandPalette.rust
            font.family: IslandPalette.family; font.pixelSize: 11; font.weight: Font.DemiBold
        }
    }
    Text {
        anchors.verticalCenter: parent.verticalCenter
        width: banner.width - stopButton.width - esc.width - 30 - (banner.warning ? careful.implicitWidth + 26 : 0)
        text: banner.warning ? "Moving the mouse hands the computer back to you."
                             : "Hands off the mouse and keyboard. Move the mouse to take over."
        textFormat: Text.PlainText
        color: banner.warning ? IslandPalette.white : IslandPalette.softText
        font.family: IslandPalette.family; font.pixelSize: banner.warning ? 13 : 12
        wrapMode: Text.Wrap
        maximumLineCount: 2
    }
    IslandButton { id: stopButton; title: "Stop"; kind: "inverse"; onClicked: banner.stop() }
    IslandKey { id: esc; label: "esc"; anchors.verticalCenter: parent.verticalCenter }
}
