import QtQuick
import QtQuick.Controls.Basic
import Vimsel.Kit

// The kit's plain secondary button (small, or not): a capsule on the field
// fill, the hover colour while pressed. Space and Return press it.
AbstractButton {
    id: button
    property bool small: false
    implicitWidth: label.implicitWidth + 2 * (small ? 10 : 14)
    implicitHeight: small ? 26 : 30
    activeFocusOnTab: true
    opacity: SettingsKit.buttonOpacity("button", enabled, down)
    Accessible.name: text
    Keys.onReturnPressed: button.clicked()
    Keys.onEnterPressed: button.clicked()

    background: Rectangle {
        radius: height / 2
        color: button.down ? WindowPalette.hover : WindowPalette.card
        border.width: 1
        border.color: WindowPalette.lineStrong
        SettingsFocusRing { visible: button.visualFocus }
    }
    contentItem: Text {
        id: label
        text: button.text
        textFormat: Text.PlainText
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        maximumLineCount: 1
        color: WindowPalette.text
        font.pixelSize: button.small ? 12 : 13
        font.weight: Font.DemiBold
    }
}
