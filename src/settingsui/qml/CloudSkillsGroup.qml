import QtQuick
import QtQuick.Layouts
import Vimsel.Kit
import Vimsel.SettingsUi

// The account's skills library: loading, the status line (with "Try
// again" after a failed fetch) and one row per entry with Add or Added.
SettingsGroup {
    id: group
    property CloudSkillsSection section
    title: "From Vimsel's library"

    SettingsRow {
        objectName: "libraryLoading"
        visible: group.section !== null && group.section.loading
        leading: Text {
            text: "Loading the skills library…"
            textFormat: Text.PlainText
            color: WindowPalette.muted
            font.pixelSize: 12
        }
    }
    SettingsRow {
        objectName: "libraryStatus"
        visible: group.section !== null && group.section.status.length > 0
        leading: SettingsWarning { text: group.section ? group.section.status : "" }
        SettingsButton {
            objectName: "tryAgain"
            visible: group.section !== null && group.section.failed
            small: true
            text: "Try again"
            onClicked: group.section.load()
        }
    }
    Repeater {
        model: group.section ? group.section.items : []
        delegate: SettingsRow {
            id: entry
            required property var modelData
            objectName: "library:" + modelData.slug
            leading: ColumnLayout {
                spacing: 2
                Text {
                    text: entry.modelData.name
                    textFormat: Text.PlainText
                    color: WindowPalette.text
                    font.pixelSize: 13
                    font.weight: Font.Medium
                }
                Text {
                    Layout.fillWidth: true
                    text: entry.modelData.summary
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    color: WindowPalette.muted
                    font.pixelSize: 12
                }
            }
            SettingsPill {
                visible: entry.modelData.added
                text: "Added"
                tone: "mint"
            }
            SettingsButton {
                objectName: "add"
                visible: !entry.modelData.added
                small: true
                text: entry.modelData.busy ? "Adding…" : "Add"
                enabled: !group.section.adding
                onClicked: group.section.add(entry.modelData.slug)
            }
        }
    }
}
