import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Vimsel.Kit
import Vimsel.SettingsUi

// The card of one mode: its name, switch and delete button, its
// instructions, and the apps it is used in.
SettingsItemCard {
    id: card
    property var mode: ({})
    property ModesPageModel pageModel
    // The running apps the menu offers, read again whenever it opens.
    objectName: "mode-" + mode.name

    SettingsItemHeader {
        name: card.mode.name
        on: card.mode.enabled
        onRenamed: name => card.pageModel.rename(card.mode.id, name)
        onToggled: value => card.pageModel.setEnabled(card.mode.id, value)
        onDeleted: card.pageModel.deleteMode(card.mode.id)
    }
    ColumnLayout {
        Layout.fillWidth: true
        spacing: 4
        SettingsItemLabel { text: "Instructions" }
        SettingsField {
            objectName: "instructions"
            Layout.fillWidth: true
            placeholder: "Instructions"
            prompt: "Write it as a Jira ticket with a title, a description and acceptance criteria."
            minLines: 2
            maxLines: 8
            text: card.mode.instructions
            onEdited: text => card.pageModel.setInstructions(card.mode.id, text)
        }
    }
    RowLayout {
        Layout.fillWidth: true
        spacing: 12
        SettingsItemLabel {
            Layout.preferredWidth: 56
            text: "Used in"
        }
        Flow {
            Layout.fillWidth: true
            spacing: 6
            Text {
                visible: card.mode.bundleIDs.length === 0
                height: 26
                verticalAlignment: Text.AlignVCenter
                text: "No apps yet. Pick \u201cAlways\u201d above to use it everywhere."
                textFormat: Text.PlainText
                color: WindowPalette.muted
                font.pixelSize: 12
            }
            Repeater {
                model: card.mode.bundleIDs
                SettingsAppChip {
                    required property string modelData
                    implicitHeight: 26
                    appId: modelData
                    onRemoved: card.pageModel.removeApp(card.mode.id, modelData)
                }
            }
            SettingsAddAppMenu {
                id: addApp
                objectName: "addApp"
                fetch: () => card.pageModel.appChoices(card.mode.id)
                onChosen: choice => card.pageModel.addApp(card.mode.id, choice.id)
            }
        }
    }
}
