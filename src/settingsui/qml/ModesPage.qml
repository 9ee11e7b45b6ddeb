import QtQuick
import QtQuick.Layouts
import Vimsel.Kit
import Vimsel.SettingsUi

// The Modes page: which mode applies, and one card per mode.
SettingsPage {
    id: page
    required property ModesPageModel model
    title: "Modes."
    lede: "Your own instructions for the cleanup, used in the apps you pick."

    trailing: [
        BrandProminentButton {
            objectName: "newMode"
            Layout.alignment: Qt.AlignVCenter
            text: "New mode"
            onClicked: page.model.newMode()
        }
    ]

    SettingsGroup {
        SettingsRow {
            leading: SettingsRowText {
                label: "Active mode"
                detail: "Each app uses the mode assigned to it, or plain cleanup."
            }
            SettingsPicker {
                objectName: "activeMode"
                label: "Active mode"
                options: page.model.activeOptions
                selection: page.model.activeSelection
                onPicked: value => page.model.setActive(value)
            }
        }
        SettingsRow {
            objectName: "forcedRow"
            visible: page.model.forced
            tinted: true
            leading: Text {
                text: page.model.forcedLine
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                color: WindowPalette.accentText
                font.pixelSize: 13
                font.weight: Font.DemiBold
            }
            SettingsButton {
                objectName: "backToAutomatic"
                small: true
                text: "Back to automatic"
                onClicked: page.model.backToAutomatic()
            }
        }
    }

    SettingsGroup {
        objectName: "noModes"
        visible: page.model.empty
        SettingsEmpty {
            Layout.fillWidth: true
            title: "No modes yet."
            text: "A mode adds your own instructions to the cleanup, like \u201ctranslate to English\u201d or \u201cwrite it as a polished email\u201d. Modes run on your cleanup engine: Vimsel's AI."
        }
    }

    Repeater {
        model: page.model.modes
        ModeCard {
            required property var item
            mode: item
            pageModel: page.model
        }
    }
}
