import QtQuick
import Vimsel.Kit
import Vimsel.MeetingsUi

// One transcript line: its time, the speaker ("You" in the accent) and the
// selectable text; a list's rows take them from its model's roles.
Item {
    id: row
    required property string time
    required property string speaker
    required property string text
    implicitHeight: Math.max(line.implicitHeight, stamp.implicitHeight)

    Text {
        id: stamp
        width: 40
        y: line.baselineOffset - baselineOffset
        text: row.time
        textFormat: Text.PlainText
        font.pixelSize: 12
        color: MeetingPalette.inkTertiary
    }
    Text {
        objectName: "speaker"
        x: 48
        width: 56
        y: line.baselineOffset - baselineOffset
        text: row.speaker
        textFormat: Text.PlainText
        elide: Text.ElideRight
        maximumLineCount: 1
        font.pixelSize: 12
        font.weight: Font.DemiBold
        color: row.speaker === "You" ? MeetingPalette.accentText : MeetingPalette.ink
    }
    SelectableText {
        id: line
        x: 112
        width: row.width - x
        text: row.text
        font.pixelSize: 13
        color: MeetingPalette.inkSecondary
        selectionColor: MeetingPalette.accentSoft
        selectedTextColor: MeetingPalette.ink
    }
}
