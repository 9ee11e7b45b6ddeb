import QtQuick
import Vimsel.Island

// Every face: a bar as tall as the housing with a cluster on each side of
// it, and an optional body below with its insets.
Item {
    id: shell
    property var look: ({})
    property real bar: 34
    property real notch: 0
    readonly property real shellWidth: look.width || 0
    readonly property real bodyHeight: look.bodyHeight || 0
    property real gap: look.gap !== undefined ? look.gap : 8
    property alias leftItems: leftRow.data
    property alias rightItems: rightRow.data
    property alias bodyItems: bodyColumn.data
    width: shellWidth
    height: bar + bodyHeight
    Item {
        width: (shell.shellWidth - shell.notch) / 2
        height: shell.bar
        Row { id: leftRow; x: 14; spacing: 8; anchors.verticalCenter: parent.verticalCenter }
    }
    Item {
        x: (shell.shellWidth + shell.notch) / 2
        width: (shell.shellWidth - shell.notch) / 2
        height: shell.bar
        Row {
            id: rightRow
            spacing: 8
            anchors.right: parent.right
            anchors.rightMargin: 14
            anchors.verticalCenter: parent.verticalCenter
            layoutDirection: Qt.LeftToRight
        }
    }
    Item {
        y: shell.bar
        width: shell.shellWidth
        height: shell.bodyHeight
        visible: shell.bodyHeight > 0
        Column {
            id: bodyColumn
            x: shell.look.insetLeft || 0
            y: shell.look.insetTop || 0
            width: shell.shellWidth - (shell.look.insetLeft || 0) - (shell.look.insetRight || 0)
            spacing: shell.gap
        }
    }
}
