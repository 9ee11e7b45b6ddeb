import QtQuick
import Vimsel.Kit
import Vimsel.MeetingsUi

// Starts note-taking; "Starting…" and disabled while the start runs.
BrandProminentButton {
    required property MeetingRecorderModel recorder
    objectName: "takeNotes"
    text: recorder.takeNotesTitle
    enabled: !recorder.starting
    onClicked: recorder.takeNotes()
}
