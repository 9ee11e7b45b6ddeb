import QtQuick
import QtQuick.Layouts
import Vimsel.Kit
import Vimsel.SettingsUi

// The Snippets page: the add form and the saved snippets, newest first.
SettingsListPage {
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

    SettingsGroupHeader {
        objectName: "snippets"
        visible: page.model.snippets.count > 0
        title: page.model.listTitle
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

    rows: page.model.snippets
    rowDelegate: SettingsGroupSlice {
        id: slice
        required property var item
        gap: 6
        first: slice.index === 0
        last: slice.index === ListView.view.count - 1
        note: "Click a trigger or its text to edit it. New snippets go to the top."
        SnippetRow {
            Layout.fillWidth: true
            snippet: slice.item
            onTriggerEdited: text => page.model.editTrigger(slice.item.id, text)
            onExpansionEdited: text => page.model.editExpansion(slice.item.id, text)
            onRemove: page.model.remove(slice.item.id)
        }
    }
}
