import QtQuick

// One row of the page: a block, or a group of them.
Column {
    id: root
    required property string kind
    required property QtObject items
    property QtObject page

    spacing: 6
    Repeater {
        model: root.items
        BlockView {
            required property var block
            width: root.width
            page: root.page
        }
    }
}
