import QtQuick
import Vimsel.Kit
import Vimsel.MeetingsUi

// The notes tab: writing, the notes, the offer to write them, or the
// sign-in card; a failure of writing under it.
Column {
    id: tab
    property MeetingPageModel page
    objectName: "notesTab"
    spacing: 14

    // The first case that applies: writing, the notes, the offer to write
    // them, or the sign-in card.
    Loader {
        width: tab.width
        sourceComponent: tab.page.writingNotes ? writingCard
                       : tab.page.hasSummary ? notesCard
                       : tab.page.canUseAI ? writeCard : lockedCard
    }
    SettingsWarning {
        objectName: "notesProblem"
        width: tab.width
        visible: tab.page.problem.length > 0
        text: tab.page.problem
    }

    Component {
        id: writingCard
        WritingNotes {
            width: tab.width
            page: tab.page
        }
    }
    Component {
        id: notesCard
        MeetingGroupBox {
            objectName: "notesCard"
            width: tab.width
            padding: 16
            MeetingNotesView {
                width: parent.width
                markdown: tab.page.summary
                onLink: (address) => tab.page.openLink(address)
            }
            Item {
                width: parent.width
                height: footer.implicitHeight + 10
                Rectangle {
                    width: parent.width
                    height: 1
                    color: MeetingPalette.hairline
                }
                Text {
                    id: footer
                    objectName: "notesFooter"
                    y: 10
                    text: tab.page.notesFooter
                    font.pixelSize: 12
                    color: MeetingPalette.inkTertiary
                }
                SettingsLinkButton {
                    objectName: "writeAgain"
                    y: 10
                    anchors.right: parent.right
                    visible: tab.page.canUseAI
                    text: "Write again"
                    onClicked: tab.page.writeNotes()
                }
            }
        }
    }
    Component {
        id: writeCard
        MeetingGroupBox {
            objectName: "writeNotesCard"
            width: tab.width
            padding: 18
            Text {
                text: "No notes yet."
                font.family: SettingsKit.brandFamily
                font.weight: Font.Black
                font.pixelSize: 17
                color: MeetingPalette.ink
            }
            Text {
                objectName: "writeNotesText"
                width: parent.width
                text: tab.page.writeNotesText
                wrapMode: Text.Wrap
                lineHeightMode: Text.FixedHeight
                lineHeight: 18
                font.pixelSize: 13
                color: MeetingPalette.inkSecondary
            }
            BrandProminentButton {
                objectName: "writeNotes"
                text: "Write notes"
                enabled: tab.page.hasSegments
                onClicked: tab.page.writeNotes()
            }
            Text {
                text: "About a minute · uses " + tab.page.aiName
                font.pixelSize: 12
                color: MeetingPalette.inkTertiary
            }
        }
    }
    Component {
        id: lockedCard
        NotesLocked {
            width: tab.width
            page: tab.page
        }
    }
}
