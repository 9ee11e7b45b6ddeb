import QtQuick
import QtQuick.Controls.Basic
import Vimsel.Kit

// The brand's larger filled button: 13-point label, 16 × 7 padding; only
// the capsule dims while pressed.
AbstractButton {
    id: button
    implicitWidth: label.implicitWidth + 32
    implicitHeight: label.implicitHeight + 14
    activeFocusOnTab: true
    opacity: enabled ? 1 : 0.45
    Accessible.name: text
    Keys.onReturnPressed: button.clicked()
    Keys.onEnterPressed: button.clicked()

    background: Rectangle {
        radius: height / 2
        color: Qt.rgba(BrandColors.accent.r, BrandColors.accent.g, BrandColors.accent.b, button.down ? 0.8 : 1)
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
