import QtQuick
import Vimsel.Kit
import Vimsel.MeetingsUi

// The AI's notes as rows: eyebrows, paragraphs, bullets and tasks. In
// catch-up mode a section for the user reads "Asked of you". Notes too
// long for rows show plain, each piece laid out as it scrolls in.
Column {
    id: view
    property string markdown
    property bool catchUp: false
    signal link(string address)
    spacing: 8

    MeetingNotesRows {
        id: notes
        markdown: view.markdown
        catchUp: view.catchUp
    }

    SettingsLongText {
        objectName: "notesPieces"
        visible: notes.pieces.length > 0
        width: view.width
        viewHeight: 360
        pieces: notes.pieces
    }

    Repeater {
        model: notes.rows
        delegate: Item {
            id: block
            required property var modelData
            width: view.width
            implicitHeight: loader.implicitHeight + modelData.topPadding
            Loader {
                id: loader
                y: block.modelData.topPadding
                width: block.width
                sourceComponent: block.modelData.kind === "eyebrow" ? eyebrow
                               : block.modelData.kind === "bullet" ? bullet
                               : block.modelData.kind === "task" ? task : paragraph
                property var row: block.modelData
            }
        }
    }

    Component {
        id: eyebrow
        MeetingEyebrow {
            objectName: "notesEyebrow"
            label: row.text
            color: MeetingPalette[row.color]
        }
    }
    Component {
        id: paragraph
        Item {
            implicitHeight: paragraphText.implicitHeight
            NotesText {
                id: paragraphText
                objectName: "notesText"
                x: row.indent
                width: parent.width - x
                markdown: row.text
                lead: row.lead
                leadColor: row.leadColor ? MeetingPalette[row.leadColor] : MeetingPalette.ink
                textColor: MeetingPalette[row.color]
                onLink: (address) => view.link(address)
            }
        }
    }
    Component {
        id: bullet
        Item {
            implicitHeight: bulletText.implicitHeight
            Text {
                text: "•"
                y: bulletText.baselineOffset - baselineOffset
                font.pixelSize: 13
                color: MeetingPalette.inkTertiary
            }
            NotesText {
                id: bulletText
                objectName: "notesBullet"
                x: 16
                width: parent.width - x
                markdown: row.text
                textColor: MeetingPalette[row.color]
                onLink: (address) => view.link(address)
            }
        }
    }
    Component {
        id: task
        Item {
            implicitHeight: Math.max(taskText.implicitHeight, 17)
            TaskBox {
                objectName: "taskBox"
                y: 1
                done: row.done
            }
            NotesText {
                id: taskText
                objectName: "notesTask"
                x: 24
                width: parent.width - x
                markdown: row.text
                lead: row.lead
                leadColor: row.leadColor ? MeetingPalette[row.leadColor] : MeetingPalette.ink
                textColor: MeetingPalette[row.color]
                onLink: (address) => view.link(address)
            }
        }
    }
}
