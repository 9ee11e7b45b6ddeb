import QtQuick
import QtQuick.Controls.Basic
import Vimsel.Kit

// A text link in accent text.
AbstractButton {
    id: button
    implicitWidth: label.implicitWidth
    implicitHeight: label.implicitHeight
    activeFocusOnTab: true
    opacity: SettingsKit.buttonOpacity("link", enabled, down)
    Accessible.name: text
    Keys.onReturnPressed: button.clicked()
    Keys.onEnterPressed: button.clicked()

    background: Item {
        SettingsFocusRing {
            visible: button.visualFocus
            frameRadius: 4
        }
    }
    contentItem: Text {
        id: label
        text: button.text
        textFormat: Text.PlainText
        color: WindowPalette.accentText
        font.pixelSize: 12
        font.weight: Font.DemiBold
    }
}
