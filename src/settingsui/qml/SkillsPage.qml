import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Dialogs
import QtQuick.Layouts
import Vimsel.Kit
import Vimsel.SettingsUi

// The Skills page: import and create beside the title; the filter, the
// describe group, the library while signed in, and every skill in force.
SettingsPage {
    id: page
    required property SkillsPageModel model
    property string exporting
    title: "Skills."
    lede: "Expert guidance Vimsel uses in the apps and sites you name."

    trailing: [
        SettingsButton {
            objectName: "import"
            small: true
            text: "Import…"
            onClicked: openPanel.open()
        },
        SettingsPrimaryButton {
            objectName: "create"
            text: "Create a skill"
            onClicked: page.model.createSkill()
        }
    ]

    SettingsSegmented {
        objectName: "filter"
        options: page.model.filterOptions
        selection: page.model.filter
        onPicked: value => page.model.filter = value
    }

    SettingsGroup {
        objectName: "describe"
        note: "Draft it writes one now for you to check. Research it reads the official docs in a background job and switches the skill on when it's done."
        SettingsBlock {
            Layout.fillWidth: true
            RowLayout {
                Layout.fillWidth: true
                spacing: 8
                SettingsField {
                    objectName: "draftIdea"
                    Layout.fillWidth: true
                    placeholder: "Describe a skill"
                    prompt: "Describe a skill, like “teach me Kdenlive editing shortcuts”"
                    text: page.model.draftIdea
                    onEdited: text => page.model.draftIdea = text
                }
                SettingsButton {
                    objectName: "draft"
                    small: true
                    text: page.model.drafting ? "Drafting…" : "Draft it"
                    enabled: page.model.canDraft
                    onClicked: page.model.draft()
                }
                SettingsButton {
                    objectName: "research"
                    small: true
                    text: "Research it"
                    enabled: page.model.canResearch
                    ToolTip.visible: hovered && page.model.canResearch
                    ToolTip.text: "A background job reads the official docs and writes a thorough skill (a few minutes). It's added and switched on when it's done."
                    ToolTip.delay: 600
                    onClicked: page.model.research()
                }
            }
            Text {
                objectName: "hint"
                visible: text.length > 0
                Layout.fillWidth: true
                text: page.model.hint
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                color: WindowPalette.muted
                font.pixelSize: 12
            }
        }
    }

    CloudSkillsGroup {
        objectName: "library"
        visible: page.model.library !== null
        section: page.model.library
    }

    SettingsGroup {
        objectName: "skills"
        title: page.model.groupTitle
        SettingsEmpty {
            objectName: "emptyState"
            visible: page.model.rows.length === 0
            Layout.fillWidth: true
            title: "No skills of your own yet."
            text: "Create one, import a Markdown file, or describe one above and let Vimsel draft it."
        }
        Repeater {
            model: page.model.rows
            delegate: SkillRow {
                required property var modelData
                entry: modelData
                onSwitched: value => page.model.setEnabled(modelData.id, value)
                onEditPressed: page.model.edit(modelData.id)
                onExportPressed: {
                    page.exporting = modelData.id
                    savePanel.selectedFile = page.model.exportProposal(modelData.id)
                    savePanel.open()
                }
                onSharePressed: page.model.share(modelData.id)
            }
        }
    }

    SkillEditorSheet {
        objectName: "editorSheet"
        editor: page.model.editor
    }

    FileDialog {
        id: openPanel
        title: "Import a skill"
        fileMode: FileDialog.OpenFile
        nameFilters: ["Markdown (*.md)", "Plain text (*.txt)"]
        onAccepted: page.model.importFile(selectedFile)
    }
    FileDialog {
        id: savePanel
        title: "Export the skill"
        fileMode: FileDialog.SaveFile
        nameFilters: ["Markdown (*.md)"]
        onAccepted: page.model.exportTo(page.exporting, selectedFile)
    }
}
