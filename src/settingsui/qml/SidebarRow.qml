import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Vimsel.Kit
import Vimsel.SettingsUi

// A page's row: its symbol and title, the Setup row's badge, the selection
// and hover fills. The whole row takes clicks.
AbstractButton {
    id: row
    required property SettingsSidebarModel sidebar
    property string tab
    property string title
    property string symbol
    readonly property bool selected: sidebar.selected === tab
    readonly property bool badged: tab === "permissions" && sidebar.needsYou > 0
    objectName: "row-" + tab
    implicitHeight: 26
    hoverEnabled: true
    activeFocusOnTab: true
    Accessible.name: title
    Accessible.selected: selected
    Keys.onReturnPressed: row.clicked()
    onClicked: sidebar.pick(tab)
    onHoveredChanged: hovered ? sidebar.enter(tab) : sidebar.leave(tab)

    background: Rectangle {
        objectName: "fill"
        radius: 10
        color: row.selected ? WindowPalette.accentWash
                            : (row.sidebar.hovered === row.tab ? WindowPalette.hover : "transparent")
        SettingsFocusRing {
            visible: row.visualFocus
            frameRadius: 10
        }
    }
    contentItem: RowLayout {
        spacing: 9
        StrokeSymbol {
            Layout.leftMargin: 8
            Layout.preferredWidth: 16
            Layout.preferredHeight: 12.5
            name: row.symbol
            color: row.selected ? WindowPalette.accentText : WindowPalette.text2
        }
        Text {
            Layout.fillWidth: true
            text: row.title
            textFormat: Text.PlainText
            elide: Text.ElideRight
            color: row.selected ? WindowPalette.accentText : WindowPalette.text2
            font.pixelSize: 13
            font.weight: row.selected ? Font.DemiBold : Font.Medium
        }
        // Only the Setup row can carry a badge: no other row makes one.
        Loader {
            active: row.tab === "permissions"
            visible: row.badged
            Layout.rightMargin: 8
            sourceComponent: Rectangle {
                objectName: "badge"
                visible: row.badged
                implicitWidth: count.implicitWidth + 14
                implicitHeight: 18
                radius: 9
                color: WindowPalette.accentWash
                Accessible.role: Accessible.StaticText
                Accessible.name: row.sidebar.badgeLabel
                Text {
                    id: count
                    anchors.centerIn: parent
                    text: row.sidebar.needsYou
                    color: WindowPalette.accentText
                    font.pixelSize: 11
                    font.weight: Font.DemiBold
                }
            }
        }
    }
}
