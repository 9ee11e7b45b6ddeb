import QtQuick
import Vimsel.JobPage

// A morning paper's head: the kicker with the day, the title, a 2 pt rule.
Item {
    id: root
    property string text
    property string kicker

    implicitHeight: column.implicitHeight + 12 + 2
    Accessible.role: Accessible.Heading
    Accessible.name: kicker + " " + text

    Column {
        id: column
        width: root.width
        spacing: 6
        PageText {
            objectName: "mastheadKicker"
            width: root.width
            text: root.kicker
            points: 13
            weight: Font.DemiBold
            font.letterSpacing: 1.5
            color: PageKit.link
            elide: Text.ElideRight
            maximumLineCount: 1
        }
        PageText {
            objectName: "mastheadTitle"
            width: root.width
            text: root.text
            font.family: PageKit.brandFamily
            points: 34
            weight: Font.Bold
            wrapMode: Text.Wrap
        }
    }
    Rectangle {
        anchors.bottom: parent.bottom
        width: root.width
        height: 2
        color: PageKit.ink
    }
}
