import QtQuick
import QtQuick.Layouts
import Vimsel.Kit
import Vimsel.SettingsUi

// The Setup page: what Vimsel needs, privacy, the browser agent, the
// on-device AI, updates and diagnostics, and the welcome again; the footer
// while the first run is not finished.
SettingsPage {
    id: page
    required property SetupPageModel model
    title: "Setup."
    lede: "What Vimsel needs from your computer, and what it can reach."
    jump: ["Permissions", "Privacy", "Browser and AI", "Updates"]
    footerShown: model.footerShown

    footer: [
        RowLayout {
            width: parent.width
            spacing: 12
            Text {
                objectName: "footerText"
                Layout.fillWidth: true
                text: page.model.footerText
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                color: WindowPalette.text2
                font.pixelSize: 13
            }
            BrandProminentButton {
                objectName: "allSet"
                visible: page.model.allSet
                text: "I'm all set"
                onClicked: page.model.finish()
            }
            SettingsButton {
                visible: !page.model.allSet
                enabled: false
                text: "I'm all set"
            }
        }
    ]

    SettingsGroup {
        objectName: "Permissions"
        title: "Required"
        Repeater {
            model: page.model.requiredRows
            SetupRow {
                required property var modelData
                row: modelData
                onPerformed: page.model.perform(modelData.key)
            }
        }
    }

    Loader {
        objectName: "agentReach"
        Layout.fillWidth: true
        active: page.model.agentReach !== null
        sourceComponent: AgentReachSection {
            model: page.model.agentReach
        }
    }

    SettingsGroup {
        objectName: "Privacy"
        title: "Microphone and privacy"
        MicrophoneTest {}
        SettingsToggle {
            objectName: "showInTaskbar"
            label: "Show Vimsel in the taskbar"
            detail: "Otherwise it lives in the tray and at the top of the screen."
            on: page.model.showInTaskbar
            onToggled: value => page.model.showInTaskbar = value
        }
        SettingsToggle {
            objectName: "showInRecordings"
            label: "Show Vimsel in recordings and screen sharing"
            detail: "Linux can't keep windows out of screen sharing, so the island, cards and highlights always show."
            on: true
            enabled: false
        }
    }

    SettingsGroup {
        objectName: "Browser and AI"
        title: "Browser agent"
        SettingsRow {
            objectName: "browserAgent"
            leading: SettingsRowText {
                label: page.model.browser.connected ? "Extension connected" : "Extension not connected"
                detail: page.model.browser.detail
            }
            SettingsPill {
                visible: page.model.browser.connected
                text: "Connected"
                tone: "mint"
                symbol: "checkmark"
            }
            Repeater {
                model: page.model.browser.setUpButtons
                delegate: SettingsButton {
                    required property var modelData
                    objectName: "setUp " + modelData.id
                    text: modelData.title
                    small: true
                    onClicked: page.model.browser.setUp(modelData.id)
                }
            }
        }
    }

    SettingsGroup {
        title: "AI engines and keyboard"
        SetupRow {
            small: true
            row: ({ "key": "onDeviceAI", "title": "On-device AI", "detail": "Not available on Linux",
                    "status": "Off", "tone": "grey", "needsYou": false })
        }
    }

    UpdatesSection {
        objectName: "Updates"
        model: page.model.updates
    }

    SettingsGroup {
        title: "Welcome again"
        SettingsBlock {
            // One centred line while the buttons fit, else they wrap.
            Flow {
                Layout.alignment: Qt.AlignHCenter
                Layout.fillWidth: true
                Layout.maximumWidth: {
                    let width = -spacing
                    for (const button of [welcomeAgain, replayTour, redoInterview]) {
                        if (button.visible)
                            width += button.implicitWidth + spacing
                    }
                    return width
                }
                spacing: 8
                SettingsButton {
                    id: welcomeAgain
                    objectName: "welcomeAgain"
                    text: "Run the welcome again"
                    onClicked: page.model.runWelcomeAgain()
                }
                SettingsButton {
                    id: replayTour
                    objectName: "replayTour"
                    visible: page.model.canReplayTour
                    text: "Replay the tour"
                    onClicked: page.model.replayTour()
                }
                SettingsButton {
                    id: redoInterview
                    objectName: "redoInterview"
                    visible: page.model.canRedoInterview
                    text: "Redo the interview"
                    onClicked: page.model.redoInterview()
                }
            }
        }
    }
}
