import QtQuick
import Vimsel.MeetingsUi

// Every line of the transcript.
MeetingGroupBox {
    id: tab
    property MeetingPageModel page
    objectName: "transcriptTab"
    padding: 16

    Text {
        visible: !tab.page.hasSegments
        text: "No transcript. Nothing was said in this recording."
        font.pixelSize: 13
        color: MeetingPalette.inkTertiary
    }
    Repeater {
        model: tab.page.segments
        delegate: SegmentRow {
            required property var modelData
            width: tab.width - 32
            time: modelData.time
            speaker: modelData.speaker
            text: modelData.text
        }
    }
}
