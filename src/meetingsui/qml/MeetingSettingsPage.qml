import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Vimsel.Kit
import Vimsel.MeetingsUi

// Everything Vimsel decides around calls; every control writes the
// settings at once.
Flickable {
    id: page
    required property MeetingsTabModel tab
    readonly property MeetingSettingsModel model: tab.settings
    readonly property var values: model ? model.values : ({})
    objectName: "meetingSettings"
    contentWidth: width
    contentHeight: body.implicitHeight + 50
    clip: true
    boundsBehavior: Flickable.StopAtBounds
    ScrollBar.vertical: ScrollBar { policy: ScrollBar.AlwaysOn }

    component Toggle: SettingsToggle {
        required property string key
        on: page.values[key] === true
        onToggled: value => page.model.set(key, value)
    }

    ColumnLayout {
        id: body
        x: 28
        y: 22
        width: page.width - 56
        spacing: 14

        MeetingsSwitch {
            view: page.tab.view
            onChosen: view => page.tab.view = view
        }
        SettingsTitle {
            Layout.fillWidth: true
            title: "Meeting settings."
            lede: "What Vimsel does around your calls. It never sends a bot into one."
        }

        SettingsGroup {
            title: "When a call starts"
            Toggle {
                key: "autoDetectMeetings"
                label: "Offer to take notes when a call starts"
                detail: "Zoom, Teams, Slack huddles, and Meet or Teams in any browser."
            }
            Toggle {
                key: "meetingCountdown"
                label: "Countdown before calendar meetings"
                detail: "Two minutes ahead, with Join when the event has a call link."
            }
            Toggle {
                objectName: "useCalendar"
                key: "useCalendar"
                label: "Name meetings from my calendar"
                detail: "Uses the event's title and attendees from your desktop calendar."
            }
            Text {
                objectName: "calendarNote"
                Layout.fillWidth: true
                visible: text.length > 0
                text: page.model.calendarNote
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                color: WindowPalette.yellowInkDark
                font.pixelSize: 12
            }
            Toggle {
                key: "autoRecordFromExtension"
                label: "Start Google Meet notes without asking"
                detail: "Needs the Vimsel extension, which runs in Chrome and Chromium. In Firefox and other browsers Vimsel asks first."
            }
            Toggle {
                key: "autoStopMeetings"
                label: "Stop when the call ends"
                detail: "Notes stop and save 20 seconds after the call window closes."
            }
        }

        SettingsGroup {
            title: "Video"
            Toggle {
                key: "meetingVideo"
                enabled: page.model.videoAvailable
                label: "Record video of the meeting window"
                detail: "Only the meeting window, never your desktop. The call prompt starts with this choice and you can flip it per call. Needs an X11 session."
            }
        }

        SettingsGroup {
            title: "During a call"
            Toggle {
                key: "quietOnCalls"
                label: "Quiet on calls"
                detail: "Sounds stay off and what Vimsel would say appears as captions. Answers you ask for are still spoken."
            }
            Toggle {
                key: "playfulCharacters"
                label: "Move the mark on meeting prompts"
                detail: "The O I mark listens when a call starts and taps as a meeting nears. Off, it stays still. Was “Playful characters”."
            }
        }

        SettingsGroup {
            title: "After a call"
            Toggle {
                visible: page.model.signedIn
                key: "autoSummarize"
                label: "Write notes after each meeting"
                detail: "A summary, decisions, action items and chapters, by Vimsel AI."
            }
            SettingsRow {
                objectName: "signInRow"
                visible: !page.model.signedIn
                leading: ColumnLayout {
                    spacing: 2
                    Text {
                        text: "Write notes after each meeting"
                        font.pixelSize: 13
                        font.weight: Font.Medium
                        color: WindowPalette.text
                    }
                    Text {
                        Layout.fillWidth: true
                        text: "Notes need a Vimsel account. Until then you get the transcript."
                        font.pixelSize: 12
                        color: WindowPalette.muted
                        wrapMode: Text.Wrap
                    }
                }
                SettingsButton {
                    small: true
                    text: "Sign in"
                    onClicked: page.model.signIn()
                }
            }
        }

        ColumnLayout {
            Layout.fillWidth: true
            spacing: 6
            SettingsGroup {
                title: "Obsidian"
                Toggle {
                    key: "obsidianExport"
                    label: "Save meeting notes to Obsidian"
                    detail: "After the notes are written, or at save when notes are off."
                }
                SettingsRow {
                    visible: page.values.obsidianExport === true
                    leading: SettingsRowText { label: "Vault folder" }
                    SettingsField {
                        Layout.preferredWidth: 240
                        placeholder: "Vault folder"
                        text: page.values.obsidianVaultPath || ""
                        prompt: page.model.defaultVaultPath
                        onEdited: text => page.model.set("obsidianVaultPath", text)
                    }
                    SettingsButton {
                        small: true
                        text: "Choose…"
                        onClicked: page.model.chooseVault()
                    }
                }
                SettingsRow {
                    visible: page.values.obsidianExport === true
                    leading: SettingsRowText { label: "Notes folder inside the vault" }
                    SettingsField {
                        Layout.preferredWidth: 240
                        placeholder: "Notes folder inside the vault"
                        text: page.values.obsidianFolder || ""
                        prompt: "Meetings"
                        onEdited: text => page.model.set("obsidianFolder", text)
                    }
                }
                SettingsBlock {
                    visible: page.model.vaultWarning.length > 0
                    SettingsWarning {
                        objectName: "vaultWarning"
                        Layout.fillWidth: true
                        text: page.model.vaultWarning
                    }
                }
            }
            Text {
                Layout.fillWidth: true
                leftPadding: 2
                rightPadding: 2
                text: "Each meeting becomes a Markdown note with attendees, notes, action items and the full transcript. Imported videos with notes go in a Recordings folder."
                font.pixelSize: 11
                color: WindowPalette.muted
                wrapMode: Text.Wrap
            }
            RowLayout {
                visible: page.model.lastNote.length > 0
                spacing: 4
                Text {
                    leftPadding: 2
                    text: "Last note: " + page.model.lastNote + " ·"
                    textFormat: Text.PlainText
                    elide: Text.ElideMiddle
                    font.pixelSize: 11
                    color: WindowPalette.muted
                }
                SettingsLinkButton {
                    text: "Open in Obsidian"
                    onClicked: page.model.openLastNote()
                }
            }
        }

        SettingsGroup {
            title: "Storage"
            SettingsRow {
                leading: SettingsRowText {
                    label: "Delete videos older than"
                    detail: "Old videos go to the Trash. Transcripts, notes and thumbnails stay in your Library."
                }
                SettingsPicker {
                    label: "Delete videos older than"
                    options: page.model.retention()
                    selection: page.values.videoRetentionDays
                    onPicked: value => page.model.set("videoRetentionDays", value)
                }
            }
            // "Save recordings in", drawn by the settings area.
            Loader {
                objectName: "recordingsFolderRow"
                Layout.fillWidth: true
                active: page.model.folderRow !== null
                visible: active
                Component.onCompleted: {
                    if (active)
                        setSource(page.model.folderRowView, { model: page.model.folderRow })
                }
            }
            SettingsRow {
                objectName: "spaceRow"
                leading: SettingsRowText {
                    label: "Space used"
                    detail: page.model.storageSummary
                }
                SettingsButton {
                    visible: page.model.libraryAvailable
                    small: true
                    text: "Open Library"
                    onClicked: page.model.openLibrary()
                }
            }
        }

        SettingsGroup {
            title: "Telling people"
            note: "Recordings stay on this computer, in the folder you choose. No bot joins your calls. In many places you must tell people a call is being recorded."
            Toggle {
                key: "recordingReminder"
                label: "Remind me to tell people"
                detail: "A reminder at the top of the screen when notes start."
            }
            Toggle {
                key: "copyRecordingNotice"
                label: "Copy a recording notice"
                detail: "Put the notice on the clipboard when notes start, to paste in the chat."
            }
            SettingsRow {
                visible: page.values.copyRecordingNotice === true
                leading: SettingsRowText { label: "Notice" }
                SettingsField {
                    Layout.preferredWidth: 300
                    placeholder: "Notice"
                    text: page.values.recordingNoticeText || ""
                    onEdited: text => page.model.set("recordingNoticeText", text)
                }
            }
        }
    }
}
