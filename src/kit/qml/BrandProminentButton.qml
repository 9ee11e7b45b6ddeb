import QtQuick
import QtQuick.Controls.Basic
import Vimsel.Kit

// The brand's larger filled button: 13-point label; only the capsule dims
// while pressed. With `wraps`, a label longer than the width the layout
// gives goes on over more lines.
AbstractButton {
    id: button
    property bool wraps: false
    readonly property var look: SettingsKit.prominentLook(enabled, down)
    implicitWidth: label.implicitWidth + 2 * look.paddingX
    implicitHeight: label.implicitHeight + 2 * look.paddingY
    activeFocusOnTab: true
    opacity: look.opacity
    Accessible.name: text
    Keys.onReturnPressed: button.clicked()
    Keys.onEnterPressed: button.clicked()

    background: Rectangle {
        radius: label.lineCount > 1 ? 14 : height / 2
        color: Qt.rgba(BrandColors.accent.r, BrandColors.accent.g, BrandColors.accent.b, button.look.fillOpacity)
        SettingsFocusRing { visible: button.visualFocus }
    }
    contentItem: Text {
        id: label
        text: button.text
        textFormat: Text.PlainText
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        wrapMode: button.wraps ? Text.Wrap : Text.NoWrap
        maximumLineCount: button.wraps ? 4 : 1
        color: BrandColors.buttonLabel
        font.pixelSize: 13
        font.weight: Font.DemiBold
    }
}
