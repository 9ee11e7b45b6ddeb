import QtQuick
import Vimsel.Kit
import Vimsel.MeetingsUi

// Notes or answer text with its inline marks as styled runs, read-only and
// selectable; an optional semibold lead. Links report through `link`.
SelectableText {
    id: shown
    property string markdown
    property string lead
    property color leadColor: MeetingPalette.ink
    property color textColor: MeetingPalette.inkSecondary
    property real spacing: 3
    signal link(string address)
    font.pixelSize: 13
    color: textColor
    selectionColor: MeetingPalette.accentSoft
    selectedTextColor: MeetingPalette.ink
    onLinkActivated: (address) => shown.link(address)

    InlineText {
        document: shown.textDocument
        markdown: shown.markdown
        lead: shown.lead
        leadColor: shown.leadColor
        color: shown.textColor
        linkColor: MeetingPalette.accentText
        lineSpacing: shown.spacing
    }
    HoverHandler {
        cursorShape: shown.hoveredLink.length > 0 ? Qt.PointingHandCursor : Qt.IBeamCursor
    }
}
