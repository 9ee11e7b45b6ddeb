import QtQuick
import QtQuick.Layouts
import Vimsel.Kit

// One line of a group: the leading view takes the width, the controls keep
// theirs; a hairline on top; tinted rows on the selection colour.
Rectangle {
    id: row
    property bool tinted: false
    property bool tight: false
    property alias leading: leadingBox.data
    default property alias control: controlRow.data
    Layout.fillWidth: true
    implicitWidth: line.implicitWidth + 2 * SettingsKit.rowHorizontalPadding(tight)
    implicitHeight: Math.max(SettingsKit.rowMinHeight(tight), line.implicitHeight + 2 * SettingsKit.rowVerticalPadding(tight))
    color: tinted ? Qt.rgba(WindowPalette.accentWash.r, WindowPalette.accentWash.g, WindowPalette.accentWash.b, 0.55)
                  : "transparent"

    SettingsHairline {}
    RowLayout {
        id: line
        anchors.verticalCenter: parent.verticalCenter
        x: SettingsKit.rowHorizontalPadding(row.tight)
        width: parent.width - 2 * x
        spacing: 16
        ColumnLayout {
            id: leadingBox
            Layout.fillWidth: true
            spacing: 0
        }
        RowLayout {
            id: controlRow
            spacing: 6
        }
    }
}
