import QtQuick
import QtQuick.Layouts
import Vimsel.Kit

// One row of the Setup page: the icon, the name with its badge while it
// needs the user, the detail, then the state pill and the button.
SettingsRow {
    id: setupRow
    property var row: ({})
    property bool small: false
    signal performed()
    objectName: "setup." + row.key
    tinted: row.needsYou

    leading: RowLayout {
        spacing: 10
        StrokeSymbol {
            visible: (setupRow.row.symbol || "").length > 0
            Layout.alignment: Qt.AlignTop
            Layout.topMargin: 2
            Layout.preferredWidth: 16
            implicitWidth: 12
            implicitHeight: 12
            name: setupRow.row.needsYou ? "exclamationmark.triangle" : (setupRow.row.symbol || "")
            color: setupRow.row.needsYou ? WindowPalette.accentText : WindowPalette.text2
        }
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 2
            RowLayout {
                spacing: 6
                Text {
                    text: setupRow.row.title
                    textFormat: Text.PlainText
                    color: WindowPalette.text
                    font.pixelSize: 13
                    font.weight: Font.Medium
                }
                SettingsBadge {
                    objectName: "badge"
                    visible: setupRow.row.needsYou && (setupRow.row.status || "").length > 0
                    text: setupRow.row.status || ""
                    tone: setupRow.row.tone || "grey"
                }
            }
            Text {
                objectName: "detail"
                Layout.fillWidth: true
                text: setupRow.row.detail
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                color: WindowPalette.muted
                font.pixelSize: 12
            }
        }
    }

    SettingsBadge {
        visible: !setupRow.row.needsYou && setupRow.small && (setupRow.row.status || "").length > 0
        text: setupRow.row.status || ""
        tone: setupRow.row.tone || "grey"
    }
    SettingsPill {
        objectName: "pill"
        visible: !setupRow.row.needsYou && !setupRow.small && (setupRow.row.status || "").length > 0
        text: setupRow.row.status || ""
        tone: setupRow.row.tone || "grey"
        symbol: setupRow.row.tone === "mint" ? "checkmark" : ""
    }
    BrandProminentButton {
        objectName: "action"
        visible: setupRow.row.needsYou && (setupRow.row.action || "").length > 0
        text: setupRow.row.action || ""
        onClicked: setupRow.performed()
    }
    SettingsButton {
        visible: !setupRow.row.needsYou && (setupRow.row.action || "").length > 0
        small: true
        text: setupRow.row.action || ""
        onClicked: setupRow.performed()
    }
}
