import QtQuick
import Vimsel.Kit
import Vimsel.MeetingsUi

// In place of notes while signed out: the transcript stays; "Sign in"
// turns to the Account page.
MeetingGroupBox {
    id: card
    property MeetingPageModel page
    objectName: "notesLocked"
    padding: 18
    spacing: 10

    StrokeSymbol {
        width: 13
        height: 13
        name: "lock"
        color: MeetingPalette.inkSecondary
    }
    Text {
        width: parent.width
        text: "Notes need a Vimsel account."
        wrapMode: Text.Wrap
        font.pixelSize: 14
        font.weight: Font.DemiBold
        color: MeetingPalette.ink
    }
    Text {
        width: parent.width
        text: "Your transcript is here either way, with copy and export."
        wrapMode: Text.Wrap
        font.pixelSize: 13
        color: MeetingPalette.inkSecondary
    }
    BrandProminentButton {
        objectName: "signIn"
        text: "Sign in"
        onClicked: card.page.signIn()
    }
}
