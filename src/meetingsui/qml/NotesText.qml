import QtQuick
import Vimsel.MeetingsUi

// Notes or answer text with its inline marks as styled runs, read-only and
// selectable; an optional semibold lead. Links report through `link`.
TextEdit {
    id: edit
    property string markdown
    property string lead
    property color leadColor: MeetingPalette.ink
    property color textColor: MeetingPalette.inkSecondary
    property real spacing: 3
    signal link(string address)
    readOnly: true
    selectByMouse: true
    wrapMode: TextEdit.Wrap
    textFormat: TextEdit.PlainText
    font.pixelSize: 13
    color: textColor
    selectionColor: MeetingPalette.accentSoft
    selectedTextColor: MeetingPalette.ink
    onLinkActivated: (address) => edit.link(address)

    InlineText {
        document: edit.textDocument
        markdown: edit.markdown
        lead: edit.lead
        leadColor: edit.leadColor
        color: edit.textColor
        linkColor: MeetingPalette.accentText
        lineSpacing: edit.spacing
    }
    HoverHandler {
        cursorShape: edit.hoveredLink.length > 0 ? Qt.PointingHandCursor : Qt.IBeamCursor
    }
}
