import QtQuick
import Vimsel.JobPage

// A bulleted line: an accent dot and the text.
Item {
    id: root
    property string text
    property QtObject page

    implicitHeight: label.implicitHeight

    Rectangle {
        y: 6
        width: 5
        height: 5
        radius: 2.5
        color: PageKit.accent
    }
    InlineText {
        id: label
        x: 15
        width: root.width - x
        source: root.text
        page: root.page
    }
}
