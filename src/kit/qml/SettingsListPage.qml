import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Vimsel.Kit

// A page whose long list is made row by row as it scrolls into view: the
// title row and the content above the rows, the `rows` drawn by
// `rowDelegate` (a SettingsGroupSlice), and the `after` items below them,
// laid out as SettingsPage lays out its column.
Item {
    id: page
    property string title
    property string lede
    property alias trailing: header.trailing
    default property alias content: aboveRows.data
    property alias after: belowRows.data
    property alias rows: list.model
    property alias rowDelegate: list.delegate

    ListView {
        id: list
        objectName: "scroll"
        anchors.fill: parent
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar { policy: ScrollBar.AsNeeded }

        // The keyboard's focus stays where it is: no row is current.
        currentIndex: -1
        keyNavigationEnabled: false
        // A row the keyboard reaches scrolls into view with the rows beside
        // it where they fit, so that they are made before the next Tab.
        function showFocused(row) {
            const at = row.tabOrder
            if (at > 0)
                positionViewAtIndex(at - 1, ListView.Contain)
            if (at < count - 1)
                positionViewAtIndex(at + 1, ListView.Contain)
            positionViewAtIndex(at, ListView.Contain)
        }

        header: Item {
            id: topBox
            readonly property real tabOrder: -1
            width: list.width
            height: aboveRows.implicitHeight + 22
            Component.onCompleted: {
                aboveRows.parent = topBox
                SettingsKit.keepTabOrder(topBox)
            }
        }
        footer: Item {
            id: bottomBox
            readonly property real tabOrder: Infinity
            width: list.width
            height: (belowRows.implicitHeight > 0 ? belowRows.implicitHeight + 14 : 0) + 28
            Component.onCompleted: {
                belowRows.parent = bottomBox
                SettingsKit.keepTabOrder(bottomBox)
            }
        }
    }

    ColumnLayout {
        id: aboveRows
        x: 28
        y: 22
        width: list.width - 56
        spacing: 14

        SettingsPageHeader {
            id: header
            title: page.title
            lede: page.lede
        }
    }
    ColumnLayout {
        id: belowRows
        x: 28
        y: 14
        width: list.width - 56
        spacing: 14
    }
}
