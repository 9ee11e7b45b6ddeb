import QtQuick
import Vimsel.Kit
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
    Accessible.role: Accessible.Button
    Accessible.name: help.length > 0 ? help : "Close"
    Accessible.onPressAction: close.triggered()
    StrokeSymbol {
        anchors.centerIn: parent
        width: 10
        height: 10
        name: "xmark"
        pointSize: 11
        color: TalkKit.closeGrey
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
