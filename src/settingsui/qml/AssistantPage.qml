import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Vimsel.Kit
import Vimsel.SettingsUi

// The Assistant page: who answers, the voice, look and sound, the day,
// drafts, the agent and the memory notes.
SettingsPage {
    id: page
    required property AssistantPageModel model
    readonly property var switches: model.switches
    readonly property AssistantOptions options: model.options
    title: "Assistant."
    lede: "Who answers, how Vimsel sounds and looks, and what it does through your day."
    jump: ["Who answers", "Voice", "Look and sound", "Your day", "Drafts", "Agent", "Memory"]

    SettingsGroup {
        objectName: "Who answers"
        title: "Who answers"
        note: "Vimsel reads the buttons and labels on screen so it can point at them exactly, and starts looking while you're still speaking."
        SettingsRow {
            visible: !page.model.signedIn
            leading: SettingsRowText {
                label: "Not signed in"
                detail: "Sign in to Vimsel under Account: Talk, drafts, notes and background jobs all answer through it."
            }
            SettingsPrimaryButton {
                objectName: "whoSignIn"
                text: "Sign in"
                onClicked: page.model.openAccount()
            }
        }
        SettingsRow {
            visible: page.model.signedIn
            leading: SettingsRowText { label: "Vimsel's AI" }
            SettingsPill {
                text: "Answering"
                tone: "mint"
            }
        }
    }

    SettingsGroup {
        objectName: "Voice"
        title: "Voice"
        SettingsToggle {
            label: "Speak answers out loud"
            on: page.switches.speakAnswers
            onToggled: value => page.model.setSwitch("speakAnswers", value)
        }
        SettingsRow {
            visible: page.model.voiceChooser === "signedOut"
            leading: SettingsRowText {
                label: "Voice"
                detail: "Vimsel's natural voices arrive when you sign in under Account."
            }
            SettingsButton {
                objectName: "voiceSignIn"
                small: true
                text: "Sign in"
                onClicked: page.model.openAccount()
            }
        }
        SettingsRow {
            visible: page.model.voiceChooser === "builtIn"
            leading: SettingsRowText { label: "Vimsel voice" }
            SettingsPicker {
                objectName: "vimselVoice"
                label: "Vimsel voice"
                options: page.model.builtInVoices
                selection: page.model.vimselVoice
                onPicked: value => page.model.vimselVoice = value
            }
        }
        SettingsBlock {
            visible: page.model.voiceChooser === "natural" && picker.active
            Loader {
                id: picker
                objectName: "voicePicker"
                Layout.fillWidth: true
                Layout.maximumHeight: 190
                active: page.model.voicePicker.toString().length > 0
                source: page.model.voicePicker
            }
            Connections {
                target: picker.item
                ignoreUnknownSignals: true
                function onPick() { page.model.voiceId.picked() }
            }
        }
        SettingsBlock {
            id: ownVoice
            objectName: "ownVoice"
            visible: page.model.voiceChooser === "natural"
            property bool open: false
            AbstractButton {
                id: fold
                objectName: "ownVoiceFold"
                text: "Use a voice from the ElevenLabs library"
                Layout.fillWidth: true
                implicitHeight: foldLine.implicitHeight
                onClicked: ownVoice.open = !ownVoice.open
                contentItem: RowLayout {
                    id: foldLine
                    spacing: 6
                    StrokeSymbol {
                        implicitWidth: 10
                        implicitHeight: 10
                        name: "chevron.right"
                        color: WindowPalette.text
                        rotation: ownVoice.open ? 90 : 0
                        Behavior on rotation { NumberAnimation { duration: 200; easing.type: Easing.InOutQuad } }
                    }
                    Text {
                        text: fold.text
                        textFormat: Text.PlainText
                        color: WindowPalette.text
                        font.pixelSize: 13
                        font.weight: Font.Medium
                    }
                    Item { Layout.fillWidth: true }
                }
            }
            ColumnLayout {
                visible: ownVoice.open
                Layout.fillWidth: true
                spacing: 8
                ColumnLayout {
                    spacing: 4
                    Layout.fillWidth: true
                    Text {
                        text: "ElevenLabs voice ID"
                        textFormat: Text.PlainText
                        color: WindowPalette.muted
                        font.pixelSize: 11
                    }
                    SettingsField {
                        id: voiceField
                        objectName: "voiceIdField"
                        Layout.fillWidth: true
                        placeholder: "ElevenLabs voice ID"
                        text: page.model.voiceId.draft
                        onEdited: text => page.model.voiceId.draft = text
                    }
                    Connections {
                        target: voiceField.editor
                        ignoreUnknownSignals: true
                        function onAccepted() { page.model.voiceId.submit() }
                    }
                }
                RowLayout {
                    visible: page.model.voiceId.statusKind === "saved"
                    spacing: 6
                    StrokeSymbol {
                        implicitWidth: 11
                        implicitHeight: 11
                        name: "checkmark"
                        color: Qt.rgba(24 / 255, 112 / 255, 63 / 255, 1)
                    }
                    Text {
                        text: page.model.voiceId.statusLine
                        textFormat: Text.PlainText
                        color: Qt.rgba(24 / 255, 112 / 255, 63 / 255, 1)
                        font.pixelSize: 12
                    }
                }
                SettingsWarning {
                    visible: page.model.voiceId.statusKind === "warning"
                    Layout.fillWidth: true
                    text: page.model.voiceId.statusLine
                }
                Text {
                    objectName: "voiceStatus"
                    visible: page.model.voiceId.statusKind === "plain"
                    Layout.fillWidth: true
                    text: page.model.voiceId.statusLine
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    color: WindowPalette.muted
                    font.pixelSize: 12
                }
                RowLayout {
                    spacing: 12
                    SettingsButton {
                        objectName: "useVoice"
                        small: true
                        text: "Use this voice"
                        enabled: page.model.voiceId.canUse
                        onClicked: page.model.voiceId.submit()
                    }
                    BusyIndicator {
                        visible: page.model.voiceId.checking
                        running: visible
                        implicitWidth: 18
                        implicitHeight: 18
                    }
                    SettingsLinkButton {
                        text: "Browse ElevenLabs voices"
                        onClicked: Qt.openUrlExternally("https://elevenlabs.io/app/voice-library")
                    }
                }
            }
        }
        SettingsRow {
            leading: SettingsRowText { label: "Speed" }
            SpeedSlider {
                objectName: "speed"
                value: page.model.speechSpeed
                onMoved: page.model.speechSpeed = value
            }
            Text {
                Layout.preferredWidth: 34
                horizontalAlignment: Text.AlignRight
                text: page.model.speedText
                textFormat: Text.PlainText
                color: WindowPalette.text2
                font.pixelSize: 12
                font.weight: Font.Medium
            }
            SettingsButton {
                objectName: "previewVoice"
                small: true
                text: "Preview voice"
                enabled: page.model.canPreview
                onClicked: page.model.preview()
            }
        }
        SettingsToggle {
            label: "Show captions while speaking"
            on: page.switches.showCaptions
            onToggled: value => page.model.setSwitch("showCaptions", value)
        }
        SettingsToggle {
            label: "Show captions at the bottom of the screen, like subtitles"
            on: page.switches.captionsAtBottom
            onToggled: value => page.model.setSwitch("captionsAtBottom", value)
        }
        SettingsToggle {
            label: "Stay quiet on calls"
            detail: "Answers to what you ask are still spoken."
            on: page.switches.quietOnCalls
            onToggled: value => page.model.setSwitch("quietOnCalls", value)
        }
        SettingsToggle {
            label: "Stay quiet in Do Not Disturb"
            detail: "Answers to what you ask are still spoken."
            on: page.switches.quietInFocus
            onToggled: value => page.model.setSwitch("quietInFocus", value)
        }
    }

    SettingsGroup {
        objectName: "Look and sound"
        title: "Look and sound"
        SettingsRow {
            leading: SettingsRowText {
                label: page.options.inkLabel
                detail: "Colours highlights, step numbers and the cursor."
            }
            Repeater {
                model: page.options.inkThemes
                AbstractButton {
                    required property var modelData
                    objectName: "ink-" + modelData.name
                    implicitWidth: 24
                    implicitHeight: 24
                    Accessible.name: modelData.title
                    Accessible.selected: page.options.inkTheme === modelData.name
                    ToolTip.text: modelData.title
                    ToolTip.visible: hovered
                    hoverEnabled: true
                    onClicked: page.options.setInkTheme(modelData.name)
                    background: Item {
                        Rectangle {
                            anchors.centerIn: parent
                            width: 32
                            height: 32
                            radius: 16
                            color: "transparent"
                            border.width: 2
                            border.color: page.options.inkTheme === parent.parent.modelData.name ? WindowPalette.text : "transparent"
                        }
                        Rectangle {
                            anchors.fill: parent
                            radius: 12
                            color: parent.parent.modelData.color
                        }
                    }
                }
            }
        }
        SettingsToggle {
            label: "The Vimsel cursor follows your mouse"
            detail: "It flies to what Vimsel is talking about."
            on: page.options.switches.companionCursor
            onToggled: value => page.options.setSwitch("companionCursor", value)
        }
        SettingsRow {
            leading: SettingsRowText { label: "Cursor" }
            SettingsPicker {
                objectName: "cursor"
                label: "Cursor"
                options: page.options.cursorChoices
                selection: page.options.cursorSkin
                onPicked: value => page.options.setCursorSkin(value)
            }
        }
        SettingsToggle {
            label: "Shake the mouse to park the cursor"
            detail: "Shake hard for a second; shake again to bring it back."
            on: page.options.switches.shakeToDetach
            onToggled: value => page.options.setSwitch("shakeToDetach", value)
        }
        SettingsRow {
            leading: SettingsRowText {
                label: "Sounds"
                detail: "Essential plays only what you might miss."
            }
            SettingsSegmented {
                options: page.options.soundChoices
                selection: page.options.soundLevel
                onPicked: value => page.options.setSoundLevel(value)
            }
        }
        SettingsToggle {
            label: "Animated mark"
            detail: "The O I listens, speaks and works with you. Follows Reduce motion."
            on: page.options.switches.playfulCharacters
            onToggled: value => page.options.setSwitch("playfulCharacters", value)
        }
        SettingsToggle {
            label: "Quick peek: rest the pointer at the top of the screen for the last answer"
            on: page.options.switches.quickPeek
            onToggled: value => page.options.setSwitch("quickPeek", value)
        }
        SettingsToggle {
            label: "Vimsel at the top of the screen"
            detail: "A small dark shape at the top of each screen, where answers show and files are dropped."
            on: page.options.switches.virtualNotch
            onToggled: value => page.options.setSwitch("virtualNotch", value)
        }
        SettingsToggle {
            label: "Check 3D models after building"
            detail: "Fixes what looks wrong, a few seconds more."
            on: page.options.switches.refineModels
            onToggled: value => page.options.setSwitch("refineModels", value)
        }
    }

    SettingsGroup {
        objectName: "Your day"
        title: "Your day"
        SettingsToggle {
            label: "Morning brief on the first wake of the day"
            on: page.options.switches.morningBrief
            onToggled: value => page.options.setSwitch("morningBrief", value)
        }
        SettingsToggle {
            label: "Offer a news and calendar paper in the morning brief"
            on: page.options.switches.morningPaper
            onToggled: value => page.options.setSwitch("morningPaper", value)
        }
        SettingsToggle {
            label: "Suggest things Vimsel could do for you"
            on: page.options.switches.daySuggestions
            onToggled: value => page.options.setSwitch("daySuggestions", value)
        }
        SettingsRow {
            visible: page.options.switches.daySuggestions
            leading: SettingsRowText { label: "How often" }
            SettingsPicker {
                label: "How often"
                options: page.options.cadenceChoices
                selection: page.options.cadence
                onPicked: value => page.options.setCadence(value)
            }
        }
        SettingsToggle {
            label: "Countdown before calendar meetings, with Join"
            on: page.options.switches.meetingCountdown
            onToggled: value => page.options.setSwitch("meetingCountdown", value)
        }
    }

    SettingsGroup {
        objectName: "Drafts"
        title: "Drafts"
        note: "Say “draft a reply…” with your Talk key, or hold Write from screen. Vimsel reads the whole thread and writes like you, learning from messages you've dictated."
        SettingsToggle {
            label: "Preview drafts before inserting"
            on: page.options.switches.previewDrafts
            onToggled: value => page.options.setSwitch("previewDrafts", value)
        }
        SettingsToggle {
            label: "Learn my style from what I dictate in the same app"
            on: page.options.switches.learnWritingStyle
            onToggled: value => page.options.setSwitch("learnWritingStyle", value)
        }
        SettingsBlock {
            Text {
                text: "Your writing style (optional)"
                textFormat: Text.PlainText
                color: WindowPalette.text
                font.pixelSize: 13
                font.weight: Font.Medium
            }
            SettingsField {
                Layout.fillWidth: true
                placeholder: "Your writing style"
                prompt: "Short and warm, sign off with “Cheers, Tovin”"
                minLines: 2
                maxLines: 4
                text: page.options.writingStyle
                onEdited: text => page.options.setWritingStyle(text)
            }
        }
        SettingsToggle {
            label: "Hand-off presses Return"
            detail: "Sends right away after pasting into Claude, ChatGPT or Codex."
            on: page.options.switches.handOffSends
            onToggled: value => page.options.setSwitch("handOffSends", value)
        }
    }

    SettingsGroup {
        objectName: "Agent"
        title: "Agent"
        SettingsRow {
            leading: SettingsRowText {
                label: page.options.extensionConnected ? "Chrome extension connected" : "Chrome extension"
                detail: "Lets the agent work inside your browser tabs, and tells Vimsel when you join a Google Meet."
            }
            SettingsPill {
                visible: page.options.extensionConnected
                text: "Connected"
                tone: "mint"
            }
            SettingsButton {
                objectName: "extensionSetup"
                visible: page.options.canSetUpExtension
                small: true
                text: page.options.extensionConnected ? "Set up again" : "Add to Chrome"
                onClicked: page.options.setUpExtension()
            }
        }
        SettingsToggle {
            label: "5-second cancel window before the agent starts"
            on: page.options.switches.agentCancelWindow
            onToggled: value => page.options.setSwitch("agentCancelWindow", value)
        }
        SettingsToggle {
            label: "Ask before sending, deleting, buying or submitting"
            on: page.options.switches.agentConfirmRisky
            onToggled: value => page.options.setSwitch("agentConfirmRisky", value)
        }
        SettingsToggle {
            label: "Speak each step out loud"
            on: page.options.switches.spokenAgentUpdates
            onToggled: value => page.options.setSwitch("spokenAgentUpdates", value)
        }
    }

    SettingsGroup {
        objectName: "Memory"
        title: "Memory"
        note: "Say “remember that I prefer short answers” or give feedback like “you talk too much”, and Vimsel notes it here. Kept on this computer and, while you're signed in, in your Vimsel account."
        SettingsToggle {
            label: "Remember preferences and recent conversations"
            on: page.switches.memoryEnabled
            onToggled: value => page.model.setSwitch("memoryEnabled", value)
        }
        SettingsBlock {
            Text {
                text: "About you"
                textFormat: Text.PlainText
                color: WindowPalette.text
                font.pixelSize: 13
                font.weight: Font.Medium
            }
            SettingsEditor {
                objectName: "profile"
                visible: page.model.notes.profilePieces.length === 0
                Layout.fillWidth: true
                editorHeight: 90
                // Never the long text: an editor would lay it out whole.
                text: page.model.notes.profilePieces.length === 0 ? page.model.notes.profile : ""
                onEdited: text => page.model.notes.editProfile(text)
            }
            SettingsLongText {
                objectName: "profilePieces"
                visible: page.model.notes.profilePieces.length > 0
                Layout.fillWidth: true
                viewHeight: 90
                pieces: page.model.notes.profilePieces
            }
            Text {
                objectName: "profileTooLong"
                visible: text.length > 0
                Layout.fillWidth: true
                text: page.model.notes.profileTooLong
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                color: WindowPalette.muted
                font.pixelSize: 12
            }
            SettingsWarning {
                visible: page.model.notes.profileFailed
                text: "Couldn't save this note."
            }
        }
        SettingsBlock {
            Text {
                text: "Current project"
                textFormat: Text.PlainText
                color: WindowPalette.text
                font.pixelSize: 13
                font.weight: Font.Medium
            }
            SettingsEditor {
                objectName: "project"
                visible: page.model.notes.projectPieces.length === 0
                Layout.fillWidth: true
                editorHeight: 70
                // Never the long text: an editor would lay it out whole.
                text: page.model.notes.projectPieces.length === 0 ? page.model.notes.project : ""
                onEdited: text => page.model.notes.editProject(text)
            }
            SettingsLongText {
                objectName: "projectPieces"
                visible: page.model.notes.projectPieces.length > 0
                Layout.fillWidth: true
                viewHeight: 70
                pieces: page.model.notes.projectPieces
            }
            Text {
                objectName: "projectTooLong"
                visible: text.length > 0
                Layout.fillWidth: true
                text: page.model.notes.projectTooLong
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                color: WindowPalette.muted
                font.pixelSize: 12
            }
            SettingsWarning {
                visible: page.model.notes.projectFailed
                text: "Couldn't save this note."
            }
        }
        SettingsRow {
            leading: SettingsRowText {
                label: "Recent conversations"
                detail: "What you and Vimsel talked about lately, so a follow-up makes sense."
            }
            SettingsButton {
                objectName: "forget"
                small: true
                text: "Forget conversations…"
                onClicked: page.model.notes.confirmForget = true
            }
        }
    }

    SettingsConfirm {
        objectName: "forgetSheet"
        visible: page.model.notes.confirmForget
        title: "Forget recent conversations?"
        message: "Vimsel forgets what you talked about lately. What it knows about you and your project stays."
        confirm: "Forget conversations"
        cancel: "Cancel"
        onClosed: page.model.notes.confirmForget = false
        onConfirmed: page.model.notes.forget()
    }
}
