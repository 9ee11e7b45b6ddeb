import QtQuick
import QtQuick.Layouts
import Vimsel.Kit
import Vimsel.SettingsUi

// The Dictionary page: the add form, the learning switch, and the words.
SettingsListPage {
    id: page
    required property DictionaryPageModel model
    title: "Dictionary."
    lede: "Names, brands and jargon, spelled your way."

    SettingsGroup {
        note: "Return adds it. Words here steer the speech model and the cleanup toward your spelling."
        RowLayout {
            Layout.fillWidth: true
            Layout.margins: 14
            spacing: 8
            ColumnLayout {
                Layout.alignment: Qt.AlignBottom
                Layout.fillWidth: true
                spacing: 4
                Text {
                    text: "Word or name"
                    textFormat: Text.PlainText
                    color: WindowPalette.text2
                    font.pixelSize: 11
                    font.weight: Font.DemiBold
                }
                SettingsField {
                    objectName: "term"
                    Layout.fillWidth: true
                    placeholder: "Word or name"
                    text: page.model.term
                    onEdited: text => page.model.term = text
                    Keys.onReturnPressed: page.model.add()
                    Keys.onEnterPressed: page.model.add()
                }
            }
            ColumnLayout {
                Layout.alignment: Qt.AlignBottom
                Layout.fillWidth: true
                spacing: 4
                Text {
                    text: "Often heard as (optional)"
                    textFormat: Text.PlainText
                    color: WindowPalette.text2
                    font.pixelSize: 11
                    font.weight: Font.DemiBold
                }
                SettingsField {
                    objectName: "soundsLike"
                    Layout.fillWidth: true
                    placeholder: "Often heard as (optional)"
                    text: page.model.soundsLike
                    onEdited: text => page.model.soundsLike = text
                    Keys.onReturnPressed: page.model.add()
                    Keys.onEnterPressed: page.model.add()
                }
            }
            BrandProminentButton {
                objectName: "addWord"
                Layout.alignment: Qt.AlignBottom
                text: "Add word"
                enabled: page.model.canAdd
                onClicked: page.model.add()
            }
        }
    }

    SettingsGroup {
        SettingsToggle {
            objectName: "autoLearn"
            label: "Learn automatically when I correct a word"
            detail: "Fix a word by hand in any app and it shows up here as learned."
            on: page.model.autoLearn
            onToggled: value => page.model.setAutoLearn(value)
        }
    }

    SettingsGroupHeader {
        objectName: "words"
        visible: page.model.words.count > 0
        title: page.model.listTitle
        trailing: Text {
            text: "Click a word to edit it"
            textFormat: Text.PlainText
            color: WindowPalette.muted
            font.pixelSize: 12
        }
    }

    SettingsGroup {
        objectName: "noWords"
        visible: page.model.words.count === 0
        SettingsEmpty {
            Layout.fillWidth: true
            title: "No words yet."
            text: "Add the names you say most: people, products, places. Or just correct a word once and Vimsel learns it."
        }
        RowLayout {
            Layout.alignment: Qt.AlignHCenter
            Layout.leftMargin: 14
            Layout.rightMargin: 14
            Layout.bottomMargin: 14
            Layout.topMargin: -6
            spacing: 6
            Text {
                Layout.rightMargin: 2
                text: "For example"
                textFormat: Text.PlainText
                color: WindowPalette.muted
                font.pixelSize: 12
            }
            Repeater {
                model: ["Grandma", "Zodudir Evodar", "OKRs"]
                SettingsTag {
                    required property string modelData
                    implicitHeight: 26
                    text: modelData
                }
            }
        }
    }

    rows: page.model.words
    rowDelegate: SettingsGroupSlice {
        id: slice
        required property var item
        gap: 6
        first: slice.index === 0
        last: slice.index === ListView.view.count - 1
        DictionaryWordRow {
            Layout.fillWidth: true
            entry: slice.item
            onTermEdited: text => page.model.editTerm(slice.item.id, text)
            onSoundsLikeEdited: text => page.model.editSoundsLike(slice.item.id, text)
            onRemove: page.model.remove(slice.item.id)
        }
    }
}
