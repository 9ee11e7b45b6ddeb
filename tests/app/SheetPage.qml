import QtQuick
import QtQuick.Layouts
import Vimsel.Kit

// A settings page of the window tests: a field, a button that opens a
// confirmation sheet, and a row the screenshot shows tinted.
SettingsPage {
    id: page
    property QtObject model
    title: "Sheet."
    lede: "A page with a sheet."
    SettingsGroup {
        title: "Group"
        SettingsRow {
            objectName: "tintedRow"
            tinted: true
            leading: SettingsRowText { label: "Tinted row"; detail: "On the selection colour." }
            SettingsButton {
                objectName: "ask"
                text: "Clear all"
                onClicked: sheet.open()
            }
        }
        SettingsBlock {
            SettingsField {
                objectName: "field"
                Layout.fillWidth: true
                placeholder: "Name"
            }
        }
    }
    SettingsConfirm {
        id: sheet
        objectName: "sheet"
        title: "Clear everything?"
        message: "Nothing comes back."
        confirm: "Clear"
    }
}
