import QtQuick
import QtQuick.Layouts
import Vimsel.Kit
import Vimsel.SettingsUi

// The Snippets page: the add form and the saved snippets, newest first.
SettingsPage {
    id: page
    required property SnippetsPageModel model
    title: "Snippets."
    lede: "Say a phrase anywhere in a dictation, and the saved text goes in, exactly as written."

    SettingsGroup {
        SettingsBlock {
            RowLayout {
                Layout.fillWidth: true
                spacing: 18
                ColumnLayout {
                    Layout.alignment: Qt.AlignTop
                    Layout.preferredWidth: 180
                    spacing: 4
                    SettingsItemLabel { text: "When I say\u2026" }
                    SettingsField {
                        objectName: "trigger"
                        Layout.fillWidth: true
                        placeholder: "my calendar link"
                        text: page.model.trigger
                        onEdited: text => page.model.trigger = text
                    }
                }
                ColumnLayout {
                    Layout.alignment: Qt.AlignTop
                    Layout.fillWidth: true
                    spacing: 4
                    SettingsItemLabel { text: "Type this" }
                    SettingsField {
                        objectName: "expansion"
                        Layout.fillWidth: true
                        placeholder: "https://cal.example.com/you/30min"
                        minLines: 2
                        maxLines: 6
                        text: page.model.expansion
                        onEdited: text => page.model.expansion = text
                    }
                }
            }
            RowLayout {
                Layout.fillWidth: true
                Text {
                    objectName: "hint"
                    Layout.fillWidth: true
                    text: page.model.hint
                    textFormat: Text.PlainText
                    color: WindowPalette.muted
                    font.pixelSize: 12
                }
                BrandProminentButton {
                    objectName: "addSnippet"
                    text: "Add snippet"
                    enabled: page.model.ready
                    onClicked: page.model.add()
                }
            }
        }
    }

    SettingsGroup {
        objectName: "snippets"
        visible: page.model.snippets.count > 0
        title: page.model.listTitle
        note: "Click a trigger or its text to edit it. New snippets go to the top."
        Repeater {
            model: page.model.snippets
            SnippetRow {
                required property var item
                Layout.fillWidth: true
                snippet: item
                onTriggerEdited: text => page.model.editTrigger(item.id, text)
                onExpansionEdited: text => page.model.editExpansion(item.id, text)
                onRemove: page.model.remove(item.id)
            }
        }
    }

    SettingsGroup {
        objectName: "noSnippets"
        visible: page.model.snippets.count === 0
        SettingsEmpty {
            Layout.fillWidth: true
            title: "No snippets yet."
            text: "Save text you type often, like a link or an address, and give it a short phrase to say."
        }
    }
}
