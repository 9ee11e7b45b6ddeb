import QtQuick
import QtQuick.Layouts
import Vimsel.Kit
import Vimsel.Notch

// The tab that stands for the folded cards; resting on it unfolds them.
Item {
    id: tab
    required property NotchStack stack
    readonly property var labels: stack ? stack.foldedLabels : []
    width: 400
    height: 52
    implicitWidth: 400
    implicitHeight: 52
    Accessible.role: Accessible.StaticText
    Accessible.name: NotchKit.foldTabAccessibleName(labels)

    Rectangle { // back sliver
        x: 16; width: parent.width - 32; height: 20; y: parent.height - 20
        radius: 14
        color: NotchKit.raisedFill
        border.color: NotchKit.edge
    }
    Rectangle { // middle sliver
        x: 8; width: parent.width - 16; height: 20; y: parent.height - 26
        radius: 14
        color: NotchKit.cardFill
        border.color: NotchKit.edge
    }
    Rectangle {
        width: parent.width
        height: 40
        radius: 14
        color: NotchKit.cardFill
        border.color: NotchKit.edge
        RowLayout {
            anchors.fill: parent
            anchors.leftMargin: 16
            anchors.rightMargin: 16
            spacing: 10
            Text {
                objectName: "count"
                text: NotchKit.foldTabCount(tab.labels.length)
                textFormat: Text.PlainText
                color: NotchKit.white
                font.pixelSize: 13
                font.weight: Font.DemiBold
            }
            Text {
                objectName: "labels"
                Layout.fillWidth: true
                text: NotchKit.foldTabLabels(tab.labels)
                textFormat: Text.PlainText
                color: NotchKit.mutedText
                font.pixelSize: 13
                font.weight: Font.Medium
                elide: Text.ElideRight
                maximumLineCount: 1
            }
            StrokeSymbol {
                name: "chevron.down"
                pointSize: 11
                Layout.preferredWidth: 11
                Layout.preferredHeight: 11
                color: NotchKit.mutedText
            }
        }
    }
}
