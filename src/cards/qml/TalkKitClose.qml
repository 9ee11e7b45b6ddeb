import QtQuick
import QtQuick.Controls.Basic
import Vimsel.Cards

// The close button: an "x" in close grey, its hit area the inscribed circle.
Item {
    id: close
    property string help
    signal triggered()
    implicitWidth: 24
    implicitHeight: 24
    ToolTip.text: help
    ToolTip.visible: help.length > 0 && hit.containsMouse
    Text {
        anchors.centerIn: parent
        text: "\u2715"
        color: TalkKit.closeGrey
        font.pixelSize: 11
        font.weight: Font.DemiBold
    }
    MouseArea {
        id: hit
        anchors.fill: parent
        hoverEnabled: true
        onClicked: function (mouse) {
            const dx = mouse.x - width / 2, dy = mouse.y - height / 2
            if (dx * dx + dy * dy <= (width / 2) * (width / 2))
                close.triggered()
        }
    }
}
