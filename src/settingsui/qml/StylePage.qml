import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Vimsel.Kit
import Vimsel.SettingsUi

// The Style page: the default style, word for word, and per-app styles.
SettingsPage {
    id: page
    required property StylePageModel model
    // The running apps the menu offers, read again whenever it opens.
    title: "Style."
    lede: "How your words come out, by default and in each app."

    ColumnLayout {
        Layout.fillWidth: true
        spacing: 6
        Text {
            Layout.leftMargin: 2
            Layout.rightMargin: 2
            text: "Default style"
            textFormat: Text.PlainText
            color: WindowPalette.muted
            font.pixelSize: 12
            font.weight: Font.DemiBold
        }
        RowLayout {
            Layout.fillWidth: true
            spacing: 10
            Repeater {
                model: page.model.cards
                AbstractButton {
                    id: styleCard
                    required property var modelData
                    readonly property bool selected: modelData.style === page.model.defaultStyle
                    objectName: "style-" + modelData.style
                    Layout.fillWidth: true
                    Layout.preferredWidth: 1
                    Layout.alignment: Qt.AlignTop
                    implicitHeight: Math.max(112, content.implicitHeight + 24)
                    Accessible.name: modelData.title
                    Accessible.selected: selected
                    activeFocusOnTab: true
                    onClicked: page.model.setDefaultStyle(modelData.style)
                    background: Rectangle {
                        radius: 14
                        color: WindowPalette.card
                        border.width: styleCard.selected ? 2 : 1
                        border.color: styleCard.selected ? WindowPalette.brand : WindowPalette.line
                    }
                    contentItem: Item {
                        ColumnLayout {
                            id: content
                            x: 12
                            y: 12
                            width: parent.width - 24
                            spacing: 8
                            RowLayout {
                                Layout.fillWidth: true
                                Text {
                                    Layout.fillWidth: true
                                    text: styleCard.modelData.title
                                    textFormat: Text.PlainText
                                    color: styleCard.selected ? WindowPalette.accentText : WindowPalette.muted
                                    font.pixelSize: 12
                                    font.weight: Font.DemiBold
                                }
                                StrokeSymbol {
                                    objectName: "checkmark"
                                    visible: styleCard.selected
                                    implicitWidth: 11
                                    implicitHeight: 11
                                    name: "checkmark"
                                    color: WindowPalette.accentText
                                }
                            }
                            Text {
                                Layout.fillWidth: true
                                text: styleCard.modelData.example
                                textFormat: Text.PlainText
                                wrapMode: Text.Wrap
                                lineHeightMode: Text.FixedHeight
                                lineHeight: 19
                                color: WindowPalette.text
                                font.pixelSize: 13
                            }
                        }
                    }
                }
            }
        }
    }

    SettingsGroup {
        SettingsToggle {
            objectName: "wordForWord"
            label: "Word for word: type exactly what I say, no cleanup"
            detail: "Or start one dictation with \u201cword for word\u201d to keep just that one as spoken."
            on: page.model.wordForWord
            onToggled: value => page.model.setWordForWord(value)
        }
    }

    SettingsGroup {
        objectName: "rules"
        title: "Per-app styles"
        note: "Apps not listed use the default style. Code editors and terminals keep technical terms exact on their own."
        trailing: SettingsAddAppMenu {
            objectName: "addApp"
            fetch: () => page.model.appChoices()
            onChosen: choice => page.model.addRule(choice.id, choice.name)
        }
        SettingsEmpty {
            objectName: "noRules"
            visible: page.model.rules.count === 0
            Layout.fillWidth: true
            title: page.model.emptyTitle
            text: "Add an app to write differently there, like Formal in Mail."
        }
        Repeater {
            model: page.model.rules
            StyleRuleRow {
                required property var item
                Layout.fillWidth: true
                rule: item
                styleOptions: page.model.styleOptions
                onStylePicked: style => page.model.setRuleStyle(item.id, style)
                onRemove: page.model.removeRule(item.id)
            }
        }
    }
}
