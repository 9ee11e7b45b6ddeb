import QtQuick
import Vimsel.JobPage

// A checklist for the user; its ticks stay on this computer.
BlockCard {
    id: root
    required property var block
    property QtObject page

    TodoBlockModel {
        id: todo
        page: root.page
        title: root.block.title
        items: root.block.items
    }
    Component.onCompleted: todo.loadTicks()

    Column {
        width: root.contentWidth
        spacing: 8
        Item {
            width: parent.width
            height: heading.implicitHeight
            PageText { id: heading; text: root.block.title; points: 14; weight: Font.DemiBold }
            PageText {
                objectName: "todoCount"
                x: parent.width - width
                text: todo.tickedCount + "/" + root.block.items.length
                points: 14
                weight: Font.DemiBold
                color: PageKit.link
            }
        }
        Repeater {
            model: root.block.items
            RowButton {
                id: row
                objectName: "todoItem"
                required property int index
                required property string modelData
                readonly property bool ticked: todo.ticks.indexOf(index) >= 0
                width: parent.width
                height: itemText.implicitHeight
                onClicked: todo.toggle(index)
                Accessible.role: Accessible.CheckBox
                Accessible.name: modelData
                Accessible.checked: ticked
                CheckMark {
                    on: row.ticked
                }
                PageText {
                    id: itemText
                    x: 26
                    width: row.width - x
                    text: row.modelData
                    color: row.ticked ? PageKit.inkMuted : PageKit.ink
                    font.strikeout: row.ticked
                    wrapMode: Text.Wrap
                }
            }
        }
        PageText {
            width: parent.width
            text: "Ticks stay on this computer. The job doesn't see them."
            points: 12
            color: PageKit.inkMuted
            wrapMode: Text.Wrap
        }
    }
}
