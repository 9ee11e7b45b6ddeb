import QtQuick
import QtQuick.Layouts
import Vimsel.Kit
import Vimsel.SettingsUi

// "Updates and diagnostics": the version and the update state with its
// button, the updater's switches, and "Send diagnostics".
SettingsGroup {
    id: section
    property UpdatesSectionModel model
    title: "Updates and diagnostics"
    note: model.updates ? "Updates install when Vimsel next quits. After a crash, Vimsel offers to send the crash report the same way." : ""

    SettingsRow {
        objectName: "updateStatus"
        leading: SettingsRowText { label: section.model.headline; detail: section.model.statusLine }
        SettingsPill {
            visible: section.model.control === "checking"
            text: "Checking"
            tone: "grey"
        }
        SettingsButton {
            visible: section.model.control === "relaunch"
            small: true
            text: "Relaunch now"
            onClicked: section.model.relaunch()
        }
        SettingsButton {
            objectName: "check"
            visible: section.model.control === "check"
            enabled: section.model.canCheck
            small: true
            text: section.model.checkTitle
            onClicked: section.model.check()
        }
    }
    SettingsToggle {
        visible: section.model.updates
        label: "Check for updates every hour"
        on: section.model.automaticChecks
        onToggled: value => section.model.automaticChecks = value
    }
    SettingsToggle {
        visible: section.model.updates
        label: "Download and install them automatically"
        on: section.model.automaticDownloads
        onToggled: value => section.model.automaticDownloads = value
    }
    SettingsRow {
        objectName: "diagnostics"
        leading: ColumnLayout {
            spacing: 2
            Text {
                text: "Send diagnostics"
                color: WindowPalette.text
                font.pixelSize: 13
                font.weight: Font.Medium
            }
            Text {
                objectName: "diagnosticsNote"
                Layout.fillWidth: true
                text: section.model.diagnostics
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                color: section.model.sent ? Qt.rgba(24 / 255, 112 / 255, 63 / 255, 1) : WindowPalette.muted
                font.pixelSize: 12
            }
        }
        SettingsButton {
            objectName: "send"
            small: true
            enabled: !section.model.sending
            text: "Send"
            onClicked: section.model.sendDiagnostics()
        }
    }
}
