import QtQuick
import Vimsel.Island

// Words and key caps in one line; the plain fallback when they do not fit.
Item {
    id: sentence
    property var pieces: []
    property string fallback
    width: parent ? parent.width : implicitWidth
    implicitHeight: 20
    Row {
        id: row
        spacing: 5
        visible: implicitWidth <= sentence.width
        anchors.verticalCenter: parent.verticalCenter
        Repeater {
            model: sentence.pieces
            Loader {
                anchors.verticalCenter: parent ? parent.verticalCenter : undefined
                sourceComponent: modelData.keys !== undefined ? keysPiece : wordsPiece
                property var piece: modelData
            }
        }
    }
    Component {
        id: wordsPiece
        Text {
            text: piece.words
            textFormat: Text.PlainText
            color: IslandPalette.white
            font.family: IslandPalette.family
            font.pixelSize: 14
            font.weight: Font.Medium
        }
    }
    Component { id: keysPiece; KeyCaps { keys: piece.keys; capSpacing: 4 } }
    Text {
        visible: !row.visible
        width: sentence.width
        anchors.verticalCenter: parent.verticalCenter
        text: sentence.fallback
        textFormat: Text.PlainText
        color: IslandPalette.white
        font.family: IslandPalette.family
        font.pixelSize: 14
        font.weight: Font.Medium
        maximumLineCount: 1
        elide: Text.ElideRight
    }
}
