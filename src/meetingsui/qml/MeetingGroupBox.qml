import QtQuick
import Vimsel.MeetingsUi

// The card of the meeting page's panels: `padding` inside a rounded card
// with a hairline border. Children stand in a column.
Rectangle {
    id: box
    property real padding: 16
    property real spacing: 10
    default property alias content: column.data
    implicitHeight: column.implicitHeight + 2 * padding
    radius: 14
    color: MeetingPalette.card
    border.width: 1
    border.color: MeetingPalette.hairline
    clip: true

    Column {
        id: column
        x: box.padding
        y: box.padding
        width: box.width - 2 * box.padding
        spacing: box.spacing
    }
}
