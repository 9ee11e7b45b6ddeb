import QtQuick
import QtQuick.Layouts
import Vimsel.App

// A page whose feature is not built yet says so.
Item {
    id: page
    property string heading
    property string text

    ColumnLayout {
        anchors.centerIn: parent
        width: Math.min(parent.width - 80, 460)
        spacing: 10
        Mark {
            Layout.alignment: Qt.AlignHCenter
            Layout.preferredWidth: 48
            Layout.preferredHeight: 48
            state: Mark.Idle
            still: true
            color: Qt.rgba(0.1, 0.1, 0.12, 1)
            accentRing: Qt.rgba(1, 106 / 255, 43 / 255, 1)
        }
        Text {
            objectName: "heading"
            Layout.alignment: Qt.AlignHCenter
            text: page.heading
            textFormat: Text.PlainText
            font.pixelSize: 20
            font.weight: Font.DemiBold
        }
        Text {
            objectName: "text"
            Layout.fillWidth: true
            horizontalAlignment: Text.AlignHCenter
            text: page.text
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            color: Qt.rgba(0, 0, 0, 0.55)
            font.pixelSize: 13
        }
    }
}
