import QtQuick
import QtQuick.Controls.Basic
import Vimsel.Kit

// A square icon button; `help` is its tooltip and its accessible name.
AbstractButton {
    id: button
    property string symbol
    property string help
    implicitWidth: 28
    implicitHeight: 28
    activeFocusOnTab: true
    hoverEnabled: true
    Accessible.name: help
    ToolTip.visible: hovered && help.length > 0
    ToolTip.text: help
    ToolTip.delay: 600
    Keys.onReturnPressed: button.clicked()
    Keys.onEnterPressed: button.clicked()

    background: Item {
        SettingsFocusRing {
            visible: button.visualFocus
            frameRadius: 6
        }
    }
    contentItem: Item {
        StrokeSymbol {
            anchors.centerIn: parent
            width: 12
            height: 12
            name: button.symbol
            color: WindowPalette.muted
        }
    }
}
