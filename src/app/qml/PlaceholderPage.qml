import QtQuick
import QtQuick.Layouts
import Vimsel.App
import Vimsel.Kit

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
            color: BrandColors.ink
            accentRing: BrandColors.accent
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
