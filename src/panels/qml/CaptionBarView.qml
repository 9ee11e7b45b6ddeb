import QtQuick

// The caption pill at the bottom of the 100 pt bar: spoken words white,
// the word being spoken underlined in the accent, the rest grey.
Item {
    id: root
    required property QtObject bar
    property bool wraps: false

    function escaped(text) {
        return text.replace(/&/g, "&amp;").replace(/</g, "&lt;").replace(/>/g, "&gt;").replace(/\n/g, "<br>")
    }

    Rectangle {
        id: pill
        objectName: "pill"
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 4
        width: caption.width + 44 + 18 + 10
        height: caption.height + 24
        radius: 22
        color: Qt.rgba(14 / 255, 14 / 255, 20 / 255, 0.88)

        Rectangle {
            x: 22
            y: 12 + 2
            width: 18
            height: 18
            radius: 9
            color: "white"
        }
        Text {
            id: caption
            x: 22 + 18 + 10
            y: 12
            width: root.wraps ? 688 : implicitWidth
            wrapMode: root.wraps ? Text.Wrap : Text.NoWrap
            maximumLineCount: 2
            elide: Text.ElideRight
            lineHeightMode: Text.FixedHeight
            lineHeight: 22 + 4
            font.pixelSize: 18
            font.weight: Font.Medium
            // Rich text only for the three runs; the words are escaped.
            textFormat: Text.StyledText
            text: "<font color='#ffffff'>" + root.escaped(bar.before) + "</font>"
                  + "<font color='#ffffff'><u>" + root.escaped(bar.word) + "</u></font>"
                  + "<font color='#b9b9c6'>" + root.escaped(bar.after) + "</font>"
        }
    }
}
