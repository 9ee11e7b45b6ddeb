import QtQuick
import QtQuick.Controls.Basic
import Vimsel.Kit

// An icon tile as a button: the whole square takes the click; `help` is
// its tooltip and accessible name.
AbstractButton {
    id: button
    property string symbol
    property string help
    implicitWidth: 30
    implicitHeight: 30
    activeFocusOnTab: true
    hoverEnabled: true
    Accessible.name: help
    ToolTip.visible: hovered && help.length > 0
    ToolTip.text: help
    ToolTip.delay: 600
    Keys.onReturnPressed: button.clicked()
    Keys.onEnterPressed: button.clicked()
    background: MeetingIconLook {
        symbol: button.symbol
        SettingsFocusRing {
            visible: button.visualFocus
            frameRadius: 8
        }
    }
    contentItem: Item {}
}
