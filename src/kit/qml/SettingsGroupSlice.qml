import QtQuick
import QtQuick.Layouts
import Vimsel.Kit

// One row of a group card in a SettingsListPage, drawn by itself so the
// list can make it on demand. The group's first row carries the gap and the
// header line (when `title` is set) above the card and the card's rounded
// top, its last row the rounded bottom and the `note` under it; between them
// a row shows only the card's sides.
FocusScope {
    id: slice
    required property int index
    property bool first
    property bool last
    property string title
    // The group's note, under the card after its last row.
    property string note
    // The space above the group's first row.
    property real gap: 14
    property color fill: WindowPalette.card
    default property alias content: rows.data
    readonly property real tabOrder: index
    width: ListView.view ? ListView.view.width : 0
    implicitHeight: lines.implicitHeight

    Component.onCompleted: SettingsKit.keepTabOrder(slice)
    onTabOrderChanged: SettingsKit.keepTabOrder(slice)
    onActiveFocusChanged: if (activeFocus) ListView.view.showFocused(slice)

    ColumnLayout {
        id: lines
        x: 28
        width: parent.width - 56
        spacing: 0

        Item {
            visible: slice.first
            Layout.preferredHeight: slice.gap
        }
        SettingsGroupHeader {
            visible: slice.first && slice.title.length > 0
            Layout.bottomMargin: 6
            title: slice.title
        }
        Item {
            objectName: "card"
            Layout.fillWidth: true
            implicitHeight: rows.implicitHeight
            clip: true
            Rectangle {
                // Past the slice's clipped edges, the corners of rows in between.
                readonly property real overhang: slice.first ? 0 : 2 * radius
                y: -overhang
                width: parent.width
                height: parent.height + overhang + (slice.last ? 0 : 2 * radius)
                radius: 14
                color: slice.fill
                border.width: 1
                border.color: WindowPalette.line
            }
            ColumnLayout {
                id: rows
                width: parent.width
                spacing: 0
            }
        }
        SettingsGroupNote {
            visible: slice.last && text.length > 0
            Layout.topMargin: 6
            text: slice.note
        }
    }
}
