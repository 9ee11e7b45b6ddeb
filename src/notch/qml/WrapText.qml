import QtQuick
import QtQuick.Layouts
import Vimsel.Kit
import Vimsel.Notch

// Text that wraps at a width known before layout, so that the panel can
// be measured before it shows.
Text {
    property real lineWidth: 100
    width: lineWidth
    Layout.preferredWidth: lineWidth
    Layout.maximumWidth: lineWidth
    textFormat: Text.PlainText
    wrapMode: Text.Wrap
    color: NotchKit.mutedText
    font.pixelSize: 12
}
