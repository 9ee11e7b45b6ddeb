import QtQuick
import QtQuick.Layouts
import Vimsel.Kit
import Vimsel.SettingsUi

// The Setup page's "What agents can reach": one row per thing background
// jobs and helpers inherit, with its state and its button.
SettingsGroup {
    id: group
    required property AgentReachModel model
    title: "What agents can reach"
    note: "Background jobs and helpers run inside Vimsel, so they can reach what Vimsel can, and nothing more. They still never send, buy or delete without asking you."
    fill: WindowPalette.card

    Repeater {
        model: group.model.rows
        SettingsRow {
            required property var modelData
            objectName: "reach." + modelData.id
            tight: true
            leading: SettingsRowText {
                label: modelData.title
                detail: modelData.detail
            }
            SettingsBadge {
                objectName: "badge"
                text: modelData.badge
                tone: modelData.tone
            }
            SettingsButton {
                objectName: "button"
                small: true
                text: modelData.button
                onClicked: group.model.press(modelData.id)
            }
        }
    }
}
