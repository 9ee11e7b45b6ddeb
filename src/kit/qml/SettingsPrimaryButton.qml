import QtQuick
import QtQuick.Controls.Basic
import Vimsel.Kit

// The kit's small filled button: a capsule of the accent.
AbstractButton {
    id: button
    implicitWidth: label.implicitWidth + 24
    implicitHeight: 26
    activeFocusOnTab: true
    opacity: SettingsKit.buttonOpacity("primary", enabled, down)
    Accessible.name: text
    Keys.onReturnPressed: button.clicked()
    Keys.onEnterPressed: button.clicked()

    background: Rectangle {
        radius: height / 2
        color: WindowPalette.accent
        SettingsFocusRing { visible: button.visualFocus }
    }
    contentItem: Text {
        id: label
        text: button.text
        textFormat: Text.PlainText
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        maximumLineCount: 1
        color: WindowPalette.onAccent
        font.pixelSize: 12
        font.weight: Font.DemiBold
    }
}
