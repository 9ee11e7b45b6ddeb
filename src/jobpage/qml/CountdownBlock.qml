import QtQuick
import Vimsel.Kit
import Vimsel.JobPage

// What is left until a moment, redrawn with the page's 30 s tick.
Rectangle {
    id: root
    property string label
    property date date
    property QtObject page

    readonly property bool ahead: page ? date > page.now : false
    implicitHeight: column.implicitHeight + 24
    radius: 12
    color: PageKit.card
    border.width: 1
    border.color: PageKit.line
    Accessible.role: Accessible.StaticText
    Accessible.name: label + " " + left.text

    Column {
        id: column
        x: 14
        y: 12
        width: root.width - 28
        spacing: 4
        Item {
            width: parent.width
            height: caption.implicitHeight
            StrokeSymbol {
                y: 2
                width: 12
                height: 12
                name: "clock"
                pointSize: 12
                color: PageKit.inkMuted
            }
            PageText {
                id: caption
                x: 18
                width: parent.width - x
                text: root.label
                points: 12
                weight: Font.DemiBold
                color: PageKit.inkMuted
                wrapMode: Text.Wrap
                maximumLineCount: 2
                elide: Text.ElideRight
            }
        }
        PageText {
            id: left
            objectName: "countdownText"
            text: root.page ? PageKit.countdownText(root.date, root.page.now) : ""
            font.family: PageKit.brandFamily
            points: 20
            weight: Font.Bold
            color: root.ahead ? PageKit.ink : PageKit.inkMuted
        }
    }
}
