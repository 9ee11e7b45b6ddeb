import QtQuick
import QtQuick.Layouts
import Vimsel.Kit

// The top of the selected meeting's side: its title and its date, time
// and length.
Item {
    id: header
    property string title
    property string detail
    objectName: "meetingHeader"
    ColumnLayout {
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.margins: 28
        spacing: 4
        Text {
            objectName: "meetingTitle"
            Layout.fillWidth: true
            text: header.title
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font.family: SettingsKit.brandFamily
            font.weight: Font.Black
            font.pixelSize: 22
            color: WindowPalette.text
        }
        Text {
            Layout.fillWidth: true
            text: header.detail
            textFormat: Text.PlainText
            font.pixelSize: 12
            color: WindowPalette.muted
        }
    }
}
