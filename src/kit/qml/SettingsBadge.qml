import QtQuick
import Vimsel.Kit

// A small label in one tone; grey badges are outlined.
Rectangle {
    id: badge
    property string text
    property string tone: "grey"
    property bool small: false
    implicitWidth: label.implicitWidth + 2 * SettingsKit.badgePadding(small)
    implicitHeight: SettingsKit.badgeHeight(small)
    radius: height / 2
    color: SettingsKit.toneFill(tone)
    border.width: SettingsKit.badgeBorder(tone).a > 0 ? 1 : 0
    border.color: SettingsKit.badgeBorder(tone)
    Text {
        id: label
        anchors.centerIn: parent
        text: badge.text
        textFormat: Text.PlainText
        maximumLineCount: 1
        color: SettingsKit.toneText(badge.tone)
        font.pixelSize: 11
        font.weight: Font.DemiBold
    }
}
