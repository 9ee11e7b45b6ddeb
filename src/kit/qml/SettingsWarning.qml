import QtQuick
import QtQuick.Layouts
import Vimsel.Kit

// An inline warning: the triangle and the text in accent text.
RowLayout {
    id: warning
    property string text
    spacing: 6
    StrokeSymbol {
        Layout.alignment: Qt.AlignTop
        Layout.topMargin: 2
        implicitWidth: 11
        implicitHeight: 11
        name: "exclamationmark.triangle"
        color: WindowPalette.accentText
    }
    Text {
        Layout.fillWidth: true
        text: warning.text
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        color: WindowPalette.accentText
        font.pixelSize: 12
    }
}
