import QtQuick
import QtQuick.Controls.Basic
import Vimsel.Kit
import Vimsel.MeetingsUi

// The page of one stored meeting: header, recovered notice, video, the
// vault note, the three tabs and the ask box.
ScrollView {
    id: scroll
    property MeetingPageModel page
    objectName: "meetingPage"
    contentWidth: availableWidth
    ScrollBar.vertical.policy: ScrollBar.AlwaysOn
    clip: true

    Shortcut {
        sequence: "Ctrl+Shift+E"
        enabled: scroll.visible
        onActivated: scroll.page.exportMarkdown()
    }

    Column {
        id: column
        x: 22
        y: 20
        width: scroll.availableWidth - 44
        spacing: 14
        bottomPadding: 24

        // Header
        Item {
            width: column.width
            implicitHeight: titleBlock.implicitHeight
            Column {
                id: titleBlock
                anchors.left: parent.left
                anchors.right: pencil.left
                anchors.rightMargin: 6
                spacing: 4
                SelectableText {
                    objectName: "meetingTitle"
                    visible: !scroll.page.renaming
                    width: parent.width
                    text: scroll.page.title
                    font.family: SettingsKit.brandFamily
                    font.weight: Font.Black
                    font.pixelSize: 22
                    color: MeetingPalette.ink
                    selectionColor: MeetingPalette.accentSoft
                }
                // The title field while renaming.
                Loader {
                    active: scroll.page.renaming
                    visible: active
                    width: parent.width
                    sourceComponent: Column {
                        spacing: 4
                        SettingsField {
                            objectName: "titleField"
                            width: parent.width
                            placeholder: "Title"
                            text: scroll.page.draft
                            onEdited: (text) => scroll.page.draft = text
                            Keys.onReturnPressed: scroll.page.commitRename()
                            Keys.onEnterPressed: scroll.page.commitRename()
                            Keys.onEscapePressed: scroll.page.cancelRename()
                            Component.onCompleted: editor.forceActiveFocus()
                        }
                        Text {
                            text: "Return saves · esc cancels"
                            font.pixelSize: 12
                            color: MeetingPalette.inkTertiary
                        }
                    }
                }
                Text {
                    objectName: "dateLine"
                    width: parent.width
                    text: scroll.page.dateLine
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    font.pixelSize: 12
                    color: MeetingPalette.inkTertiary
                }
                Text {
                    objectName: "attendeesLine"
                    visible: text.length > 0
                    width: parent.width
                    text: scroll.page.attendeesLine
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    font.pixelSize: 12
                    color: MeetingPalette.inkTertiary
                }
                Row {
                    objectName: "renamed"
                    visible: scroll.page.renamed.length > 0
                    spacing: 4
                    readonly property color ink: scroll.page.noteRenameFailed ? MeetingPalette.rustInk
                                                                              : MeetingPalette.greenInk
                    StrokeSymbol {
                        anchors.verticalCenter: parent.verticalCenter
                        width: 10
                        height: 10
                        name: scroll.page.noteRenameFailed ? "exclamationmark.triangle" : "checkmark"
                        color: parent.ink
                    }
                    Text {
                        objectName: "renamedText"
                        width: Math.min(implicitWidth, parent.parent.width - 14)
                        text: scroll.page.renamed
                        textFormat: Text.PlainText
                        wrapMode: Text.Wrap
                        font.pixelSize: 12
                        font.weight: Font.Medium
                        color: parent.ink
                    }
                }
            }
            MeetingIconButton {
                id: pencil
                objectName: "rename"
                anchors.right: more.left
                anchors.rightMargin: 6
                symbol: "pencil"
                help: "Rename"
                onClicked: scroll.page.toggleRename()
            }
            MeetingMoreMenu {
                id: more
                anchors.right: parent.right
                page: scroll.page
            }
        }

        // Recovered notice
        Rectangle {
            objectName: "recoveredNotice"
            visible: scroll.page.recovered
            width: column.width
            implicitHeight: notice.implicitHeight + 32
            radius: 14
            color: MeetingPalette.peachSoft
            Column {
                id: notice
                x: 16
                y: 16
                width: parent.width - 32
                spacing: 6
                MeetingEyebrow {
                    label: "Recovered"
                    color: MeetingPalette.rustInk
                }
                Text {
                    width: parent.width
                    text: scroll.page.recoveredText
                    wrapMode: Text.Wrap
                    font.pixelSize: 13
                    color: MeetingPalette.brownInk
                }
            }
        }

        VideoRow {
            visible: scroll.page.hasRecording
            width: column.width
            page: scroll.page
        }

        // The vault note
        Column {
            objectName: "obsidianSaved"
            visible: scroll.page.obsidian === "saved"
            width: column.width
            spacing: 8
            SettingsPill {
                text: "Saved to Obsidian"
                tone: "mint"
            }
            Row {
                width: parent.width
                spacing: 8
                Text {
                    width: Math.min(implicitWidth, parent.width - open.width - 8)
                    text: scroll.page.notePlace
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    maximumLineCount: 2
                    elide: Text.ElideMiddle
                    font.pixelSize: 12
                    color: MeetingPalette.inkTertiary
                }
                SettingsLinkButton {
                    id: open
                    text: "Open"
                    onClicked: scroll.page.openNote()
                }
            }
        }
        Column {
            objectName: "obsidianVault"
            visible: scroll.page.obsidian === "vault"
            width: column.width
            spacing: 6
            SettingsWarning {
                width: parent.width
                text: scroll.page.vaultWarning
            }
            SettingsButton {
                small: true
                text: "Choose vault folder…"
                onClicked: scroll.page.chooseVault()
            }
        }

        SettingsSegmented {
            objectName: "pageTabs"
            options: [{ value: "notes", title: "Notes" }, { value: "chapters", title: "Chapters" },
                      { value: "transcript", title: "Transcript" }]
            selection: scroll.page.tab
            onPicked: (value) => scroll.page.tab = value
        }

        // Only the chosen tab is built.
        Loader {
            width: column.width
            sourceComponent: scroll.page.tab === "chapters" ? chaptersTab
                           : scroll.page.tab === "transcript" ? transcriptTab : notesTab
        }

        AskSection {
            width: column.width
            page: scroll.page
        }
    }

    Component {
        id: notesTab
        NotesTab { page: scroll.page }
    }
    Component {
        id: chaptersTab
        ChaptersTab { page: scroll.page }
    }
    Component {
        id: transcriptTab
        TranscriptTab {
            page: scroll.page
            viewHeight: Math.max(240, scroll.availableHeight - 120)
        }
    }
}
