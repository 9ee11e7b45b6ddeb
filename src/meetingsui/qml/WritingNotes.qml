import QtQuick
import Vimsel.Kit
import Vimsel.MeetingsUi

// The card while notes are written: a bar that creeps towards 92 % over
// about a minute, redrawn once a second.
MeetingGroupBox {
    id: card
    property MeetingPageModel page
    property real progress: page ? page.writingProgress() : 0
    objectName: "writingNotes"
    padding: 18
    spacing: 12
    Accessible.role: Accessible.StaticText
    Accessible.name: "Writing notes… The transcript is ready now. Notes and chapters in about a minute."

    Timer {
        interval: 1000
        repeat: true
        running: card.visible
        onTriggered: card.progress = card.page.writingProgress()
    }
    Row {
        spacing: 10
        Mark {
            width: 22
            height: 20
            anchors.verticalCenter: parent.verticalCenter
            state: Mark.Thinking
            color: MeetingPalette.ink
            crop: Qt.rect(18, 22, 62, 56)
        }
        Text {
            anchors.verticalCenter: parent.verticalCenter
            text: "Writing notes…"
            font.pixelSize: 14
            font.weight: Font.DemiBold
            color: MeetingPalette.ink
        }
    }
    Rectangle {
        width: parent.width
        height: 6
        radius: 3
        color: MeetingPalette.hairline
        Rectangle {
            objectName: "writingBar"
            height: 6
            radius: 3
            width: Math.max(card.progress * parent.width, 6)
            color: MeetingPalette.accent
        }
    }
    Text {
        width: parent.width
        text: "The transcript is ready now. Notes and chapters in about a minute."
        wrapMode: Text.Wrap
        font.pixelSize: 12
        color: MeetingPalette.inkTertiary
    }
}
