import QtQuick
import Vimsel.MeetingsUi

// Every line of the transcript, in a list that makes only the rows it
// shows; a long transcript scrolls inside it, at most `viewHeight` tall.
MeetingGroupBox {
    id: tab
    property MeetingPageModel page
    property real viewHeight: 480
    objectName: "transcriptTab"
    padding: 16

    Text {
        visible: !tab.page.hasSegments
        text: "No transcript. Nothing was said in this recording."
        font.pixelSize: 13
        color: MeetingPalette.inkTertiary
    }
    ListView {
        objectName: "transcriptList"
        visible: tab.page.hasSegments
        width: tab.width - 32
        height: Math.min(contentHeight, tab.viewHeight)
        clip: true
        reuseItems: true
        spacing: 10
        boundsBehavior: Flickable.StopAtBounds
        model: tab.page.transcript
        delegate: SegmentRow {
            width: ListView.view.width
        }
    }
}
