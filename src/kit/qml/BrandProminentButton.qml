import QtQuick
import QtQuick.Controls.Basic
import Vimsel.Kit

// The brand's larger filled button: 13-point label; only the capsule dims
// while pressed.
AbstractButton {
    id: button
    readonly property var look: SettingsKit.prominentLook(enabled, down)
    implicitWidth: label.implicitWidth + 2 * look.paddingX
    implicitHeight: label.implicitHeight + 2 * look.paddingY
    activeFocusOnTab: true
    opacity: look.opacity
    Accessible.name: text
    Keys.onReturnPressed: button.clicked()
    Keys.onEnterPressed: button.clicked()

    background: Rectangle {
        radius: height / 2
        color: Qt.rgba(BrandColors.accent.r, BrandColors.accent.g, BrandColors.accent.b, button.look.fillOpacity)
        SettingsFocusRing { visible: button.visualFocus }
    }
    contentItem: Text {
        id: label
        text: button.text
        textFormat: Text.PlainText
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        maximumLineCount: 1
        color: BrandColors.buttonLabel
        font.pixelSize: 13
        font.weight: Font.DemiBold
    }
}
