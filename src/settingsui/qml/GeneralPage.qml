import QtQuick
import QtQuick.Layouts
import Vimsel.Kit
import Vimsel.SettingsUi

// The General page: microphone, language and key, the engines, what a take
// does, and the app's behaviour.
SettingsPage {
    id: page
    required property GeneralPageModel model
    readonly property var switches: model.switches
    title: "General."
    lede: "Your microphone, your language, and the engines that turn speech into text."
    jump: ["Input", "Engines", "While you dictate", "Behaviour"]

    SettingsGroup {
        objectName: "Input"
        title: "Microphone"
        onVisibleChanged: if (visible) page.model.refreshMicrophones()
        SettingsRow {
            leading: SettingsRowText {
                label: "Microphone"
                detail: "Plug one in and it shows up here straight away."
            }
            SettingsPicker {
                objectName: "microphone"
                label: "Microphone"
                options: page.model.microphoneOptions
                selection: page.model.microphoneUID
                onPicked: value => page.model.setMicrophone(value)
            }
        }
    }

    SettingsGroup {
        title: "Language and key"
        SettingsRow {
            leading: SettingsRowText {
                objectName: "languageText"
                label: "Language (on-device)"
                detail: page.model.languageDetail
                warning: page.model.languageWarning
            }
            SettingsPill {
                visible: page.model.languageReady
                text: "Ready"
                tone: "mint"
            }
            SettingsButton {
                objectName: "languageRetry"
                visible: page.model.languageWarning
                small: true
                text: "Try again"
                onClicked: page.model.retryLanguage()
            }
            SettingsPicker {
                objectName: "language"
                label: "Language"
                options: page.model.languageOptions
                selection: page.model.localeID
                onPicked: value => page.model.setLocale(value)
            }
        }
        SettingsRow {
            leading: SettingsRowText {
                label: "Dictation key"
                detail: "Set in Shortcuts, with every other key."
            }
            SettingsKeyLine {
                objectName: "dictationKeys"
                parts: page.model.keyLine
            }
            SettingsLinkButton {
                objectName: "changeInShortcuts"
                Layout.leftMargin: 4
                text: "Change in Shortcuts"
                onClicked: page.model.openShortcuts()
            }
        }
    }

    SettingsGroup {
        objectName: "Engines"
        title: "Speech to text"
        SettingsRow {
            leading: SettingsRowText {
                label: "Engine"
                detail: page.model.engineDetail
            }
            SettingsSegmented {
                objectName: "engine"
                options: page.model.engineOptions
                selection: page.model.transcriptionEngine
                onPicked: value => page.model.setTranscriptionEngine(value)
            }
        }
        SettingsRow {
            visible: page.model.spokenLanguageShown
            leading: SettingsRowText {
                label: "Spoken language"
                detail: "Auto-detect follows you between languages, even in one sentence."
            }
            SettingsPicker {
                objectName: "spokenLanguage"
                label: "Spoken language"
                options: page.model.spokenLanguageOptions
                selection: page.model.whisperLanguage
                onPicked: value => page.model.setWhisperLanguage(value)
            }
        }
    }

    SettingsGroup {
        title: "Cleanup"
        SettingsRow {
            leading: SettingsRowText {
                label: "Dictation cleanup"
                detail: page.model.cleanupDetail
            }
            SettingsPicker {
                objectName: "cleanupEngine"
                label: "Dictation cleanup"
                options: page.model.cleanupOptions
                selection: page.model.cleanupEngine
                onPicked: value => page.model.setCleanupEngine(value)
            }
        }
        SettingsRow {
            leading: ColumnLayout {
                spacing: 2
                Text {
                    text: "Command Mode"
                    textFormat: Text.PlainText
                    color: WindowPalette.text
                    font.pixelSize: 13
                    font.weight: Font.Medium
                }
                RowLayout {
                    spacing: 4
                    Text {
                        text: "Edits the text you select while you hold"
                        textFormat: Text.PlainText
                        color: WindowPalette.muted
                        font.pixelSize: 12
                    }
                    SettingsKeyLine {
                        objectName: "commandKeys"
                        parts: page.model.commandKeyLine
                    }
                    Text {
                        Layout.leftMargin: -3
                        text: "."
                        textFormat: Text.PlainText
                        color: WindowPalette.muted
                        font.pixelSize: 12
                    }
                }
            }
            SettingsPicker {
                objectName: "commandEngine"
                label: "Command Mode"
                options: page.model.commandOptions
                selection: page.model.commandEngine
                onPicked: value => page.model.setCommandEngine(value)
            }
        }
    }

    SettingsGroup {
        objectName: "While you dictate"
        title: "While you dictate"
        SettingsToggle {
            label: "Show live captions in the island"
            on: page.switches.liveCaptions
            onToggled: value => page.model.setSwitch("liveCaptions", value)
        }
        SettingsToggle {
            label: "Lower music and video volume"
            on: page.switches.duckMedia
            onToggled: value => page.model.setSwitch("duckMedia", value)
        }
        SettingsToggle {
            label: "Whisper mode"
            detail: "Boosts the mic so quiet speech still comes through."
            on: page.switches.whisperMode
            onToggled: value => page.model.setSwitch("whisperMode", value)
        }
    }

    SettingsGroup {
        objectName: "Behaviour"
        title: "Behaviour"
        SettingsToggle {
            label: "Play a sound when the mic turns on and off"
            on: page.switches.playSounds
            onToggled: value => page.model.setSwitch("playSounds", value)
        }
        SettingsToggle {
            label: "Add a space before text when needed"
            on: page.switches.smartSpacing
            onToggled: value => page.model.setSwitch("smartSpacing", value)
        }
        SettingsToggle {
            label: "Restore my clipboard after pasting"
            on: page.switches.restoreClipboard
            onToggled: value => page.model.setSwitch("restoreClipboard", value)
        }
        SettingsToggle {
            label: "Keep history"
            on: page.switches.keepHistory
            onToggled: value => page.model.setSwitch("keepHistory", value)
        }
        SettingsRow {
            leading: SettingsRowText {
                objectName: "loginText"
                label: "Launch at login"
                detail: page.model.loginFailed ? "Couldn't change the autostart entry in ~/.config/autostart." : ""
                warning: page.model.loginFailed
            }
            SettingsSwitch {
                objectName: "launchAtLogin"
                label: "Launch at login"
                on: page.model.launchAtLogin
                onToggled: value => page.model.setLaunchAtLogin(value)
            }
        }
    }
}
