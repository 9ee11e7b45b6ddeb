import QtQuick
import QtQuick.Layouts
import Vimsel.Kit

// A page's heading: the title in the brand face, and the lede under it.
ColumnLayout {
    id: heading
    property string title
    property string lede
    spacing: 4

    Text {
        objectName: "title"
        text: heading.title
        textFormat: Text.PlainText
        color: WindowPalette.text
        font.family: SettingsKit.brandFamily
        font.pixelSize: 24
        font.weight: Font.ExtraBold
    }
    Text {
        objectName: "lede"
        visible: heading.lede.length > 0
        Layout.fillWidth: true
        text: heading.lede
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        color: WindowPalette.muted
        font.pixelSize: 13
    }
}
