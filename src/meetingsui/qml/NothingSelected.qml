import QtQuick
import QtQuick.Layouts
import Vimsel.Kit

// The right side while no meeting is selected.
Item {
    ColumnLayout {
        anchors.centerIn: parent
        spacing: 8
        StrokeSymbol {
            Layout.alignment: Qt.AlignHCenter
            name: "doc"
            pointSize: 22
            color: WindowPalette.text2
            implicitWidth: 26
            implicitHeight: 26
            Accessible.ignored: true
        }
        Text {
            Layout.alignment: Qt.AlignHCenter
            text: "Pick a meeting to read its notes."
            font.family: SettingsKit.brandFamily
            font.weight: Font.Black
            font.pixelSize: 17
            color: WindowPalette.text
        }
        RowLayout {
            Layout.alignment: Qt.AlignHCenter
            spacing: 4
            Text { text: "Or use"; font.pixelSize: 12; color: WindowPalette.muted }
            SettingsKey { text: "↑" }
            SettingsKey { text: "↓" }
            Text { text: "in the list."; font.pixelSize: 12; color: WindowPalette.muted }
        }
    }
}
