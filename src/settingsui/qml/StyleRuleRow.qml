import QtQuick
import QtQuick.Layouts
import Vimsel.Kit

// One per-app style: the app's icon and stored name, its style, and the
// remove button.
Rectangle {
    id: row
    property var rule: ({})
    property var styleOptions: []
    signal stylePicked(string style)
    signal remove()
    implicitHeight: Math.max(44, line.implicitHeight + 12)
    color: "transparent"

    SettingsHairline {}
    RowLayout {
        id: line
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.leftMargin: 14
        anchors.rightMargin: 8
        anchors.verticalCenter: parent.verticalCenter
        spacing: 10
        SettingsAppIcon {
            appId: row.rule.bundleID
            size: 18
        }
        Text {
            text: row.rule.appName
            textFormat: Text.PlainText
            elide: Text.ElideRight
            color: WindowPalette.text
            font.pixelSize: 13
            font.weight: Font.Medium
        }
        Item {
            Layout.fillWidth: true
            Layout.minimumWidth: 8
        }
        SettingsSegmented {
            objectName: "ruleStyle"
            options: row.styleOptions
            selection: row.rule.style
            onPicked: value => row.stylePicked(value)
        }
        SettingsIconButton {
            objectName: "removeRule"
            symbol: "minus.circle"
            help: row.rule.removeHelp
            onClicked: row.remove()
        }
    }
}
