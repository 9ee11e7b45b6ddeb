import QtQuick
import Vimsel.Boards

// A stand-in for an item kind whose own view is not built yet: its kind and
// first words on a plain card.
Rectangle {
    id: root
    property StandInLook look: null
    readonly property real s: look ? look.scale : 1
    objectName: "standIn"
    radius: 8 * s
    color: "#F4F4EF"
    border.color: "#D9D9D2"
    border.width: 1
    Column {
        anchors.fill: parent
        anchors.margins: 14 * root.s
        spacing: 4 * root.s
        Text {
            text: root.look ? root.look.kindName : ""
            font.family: "Inter"
            font.pixelSize: 11 * root.s
            font.weight: Font.DemiBold
            color: "#5B5B66"
        }
        Text {
            width: parent.width
            text: root.look ? root.look.summary : ""
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            maximumLineCount: 3
            elide: Text.ElideRight
            font.family: "Inter"
            font.pixelSize: 14 * root.s
            color: "#3F3F49"
        }
    }
}
