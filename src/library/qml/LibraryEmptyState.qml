import QtQuick
import QtQuick.Layouts
import Vimsel.Kit
import Vimsel.Library

// The centred block of a section with nothing to list: the art, the
// title, the text, and an extra line when one is given.
Item {
    id: state
    property string title
    property string text
    property Component art
    property Component extra
    ColumnLayout {
        anchors.centerIn: parent
        width: Math.max(0, parent.width - 120)
        spacing: 12
        Loader {
            Layout.alignment: Qt.AlignHCenter
            Layout.bottomMargin: 4
            sourceComponent: state.art
        }
        Text {
            objectName: "emptyTitle"
            Layout.alignment: Qt.AlignHCenter
            text: state.title
            textFormat: Text.PlainText
            color: LibraryPalette.ink
            font.family: SettingsKit.brandFamily
            font.pixelSize: 20
            font.weight: Font.Black
            font.letterSpacing: -0.4
        }
        Text {
            objectName: "emptyText"
            Layout.fillWidth: true
            text: state.text
            textFormat: Text.PlainText
            wrapMode: Text.WordWrap
            horizontalAlignment: Text.AlignHCenter
            lineHeightMode: Text.FixedHeight
            lineHeight: 19
            color: LibraryPalette.secondary
            font.pixelSize: 13
        }
        Loader {
            objectName: "emptyExtra"
            Layout.alignment: Qt.AlignHCenter
            active: state.extra !== null
            visible: active
            sourceComponent: state.extra
        }
    }
}
