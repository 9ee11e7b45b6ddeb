import QtQuick
import QtQuick.Layouts
import Vimsel.Kit
import Vimsel.Notch

// The jobs of the last day no longer on the deck, and the retry question.
ColumnLayout {
    id: section
    required property HomeView view
    required property real sectionWidth
    spacing: 8

    IslandLabel { text: "Earlier today" }
    NotchFlow {
        spacing: 6
        Layout.preferredWidth: section.sectionWidth
        width: section.sectionWidth
        Repeater {
            model: section.view.earlier
            HoverChip {
                required property var modelData
                objectName: "earlier:" + modelData.text
                text: modelData.text
                dot: modelData.dot === "mint" ? NotchKit.mint : NotchKit.peach
                help: modelData.help
                asking: modelData.asking
                onPressed: section.view.pressEarlier(modelData.id)
            }
        }
        Text {
            visible: section.view.libraryText !== ""
            text: section.view.libraryText
            Accessible.role: Accessible.Button
            Accessible.name: text
            Accessible.onPressAction: section.view.openLibrary()
            color: NotchKit.sky
            font.pixelSize: 12
            font.weight: Font.DemiBold
            leftPadding: 4
            rightPadding: 4
            height: 28
            verticalAlignment: Text.AlignVCenter
            MouseArea { anchors.fill: parent; onClicked: section.view.openLibrary() }
        }
    }
    Rectangle {
        visible: section.view.retry.title !== undefined
        Layout.preferredWidth: section.sectionWidth
        implicitHeight: question.implicitHeight + 28
        radius: 16
        color: NotchKit.cardFill
        border.color: NotchKit.edge
        border.width: 1
        ColumnLayout {
            id: question
            x: 16
            y: 14
            width: section.sectionWidth - 32
            spacing: 10
            WrapText {
                lineWidth: section.sectionWidth - 32
                text: section.view.retry.title || ""
                color: NotchKit.white
                font.pixelSize: 13
                font.weight: Font.DemiBold
                maximumLineCount: 2
                elide: Text.ElideRight
            }
            WrapText {
                lineWidth: section.sectionWidth - 32
                text: section.view.retry.explanation || ""
                color: NotchKit.softText
                lineHeight: 1.15
            }
            RowLayout {
                spacing: 8
                Layout.fillWidth: true
                Item { Layout.fillWidth: true }
                NotchButton { kind: "panel"; text: "Cancel"; onClicked: section.view.cancelRetry() }
                NotchButton { kind: "primary"; text: "Run again"; onClicked: section.view.runAgain() }
            }
        }
    }
}
