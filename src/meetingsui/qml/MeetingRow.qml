import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Vimsel.Kit

// One row of the list: a stored meeting, or the one being recorded
// (`live`). Clicking selects it.
AbstractButton {
    id: row
    property string title
    property string detail
    property bool live: false
    property bool hasVideo: false
    property bool noNotes: false
    property bool selected: false
    implicitHeight: lines.implicitHeight + 18
    Accessible.name: title
    Accessible.selected: selected

    background: Rectangle {
        radius: 10
        color: row.selected ? WindowPalette.accentWash : "transparent"
    }
    contentItem: Item {}

    ColumnLayout {
        id: lines
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.leftMargin: 10
        anchors.rightMargin: 10
        anchors.verticalCenter: parent.verticalCenter
        spacing: 3
        RowLayout {
            Layout.fillWidth: true
            spacing: 6
            // Only the title gives way to a narrow row: the symbol and the
            // badge keep their widths.
            Text {
                objectName: "rowTitle"
                Layout.fillWidth: true
                Layout.maximumWidth: implicitWidth
                Layout.preferredWidth: implicitWidth
                Layout.minimumWidth: 0
                Layout.fillHeight: false
                text: row.title
                textFormat: Text.PlainText
                elide: Text.ElideRight
                maximumLineCount: 1
                font.pixelSize: 13
                font.weight: row.selected ? Font.DemiBold : Font.Medium
                color: row.selected ? WindowPalette.accentText : WindowPalette.text
            }
            StrokeSymbol {
                objectName: "rowVideo"
                visible: row.hasVideo && !row.live
                name: "video"
                pointSize: 10
                implicitWidth: 14
                implicitHeight: 12
                Layout.minimumWidth: implicitWidth
                color: row.selected ? WindowPalette.accentText : WindowPalette.muted
                Accessible.name: "Has video"
            }
            SettingsBadge {
                objectName: "rowNoNotes"
                visible: row.noNotes && !row.live
                Layout.minimumWidth: implicitWidth
                text: "No notes"
                tone: "grey"
                small: true
            }
            Item { Layout.fillWidth: true; Layout.minimumWidth: row.live ? 4 : 0 }
            Text {
                visible: row.live
                Layout.minimumWidth: implicitWidth
                text: "Live"
                font.pixelSize: 11
                font.weight: Font.DemiBold
                color: WindowPalette.accentText
            }
        }
        Text {
            objectName: "rowDetail"
            Layout.fillWidth: true
            text: row.detail
            textFormat: Text.PlainText
            elide: Text.ElideRight
            maximumLineCount: 1
            font.pixelSize: 12
            color: WindowPalette.muted
        }
    }
}
