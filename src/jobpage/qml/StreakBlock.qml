import QtQuick
import Vimsel.JobPage

// Days done and missed as a wrapping row of dots under a count.
BlockCard {
    id: root
    required property var block
    topInset: 12
    bottomInset: 12
    readonly property int doneCount: block.values.filter(function (value) { return value }).length

    Column {
        width: root.contentWidth
        spacing: 10
        Item {
            width: parent.width
            height: label.implicitHeight
            PageText { id: label; text: root.block.label; weight: Font.DemiBold }
            PageText {
                objectName: "streakCount"
                x: parent.width - width
                text: root.doneCount + "/" + root.block.values.length
                weight: Font.DemiBold
                color: PageKit.link
            }
        }
        Flow {
            width: parent.width
            spacing: 6
            Repeater {
                model: root.block.values
                Rectangle {
                    required property int index
                    required property var modelData
                    objectName: "streakDot"
                    width: 13
                    height: 13
                    radius: 6.5
                    color: modelData ? PageKit.accent : "transparent"
                    border.width: modelData ? 0 : 2
                    border.color: PageKit.lineStrong
                    Accessible.role: Accessible.Graphic
                    Accessible.name: "Day " + (index + 1) + ": " + (modelData ? "done" : "missed")
                }
            }
        }
    }
}
