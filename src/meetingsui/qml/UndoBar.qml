import QtQuick
import QtQuick.Layouts
import Vimsel.Kit

// The bar after a delete: what went, "Undo" and a close button.
Rectangle {
    id: bar
    property string text
    signal undo()
    signal close()
    objectName: "undoBar"
    implicitHeight: row.implicitHeight + 16
    radius: 10
    color: WindowPalette.card
    border.width: 1
    border.color: WindowPalette.selected

    RowLayout {
        id: row
        anchors.fill: parent
        anchors.leftMargin: 14
        anchors.rightMargin: 6
        anchors.topMargin: 8
        anchors.bottomMargin: 8
        spacing: 12
        Text {
            objectName: "undoText"
            Layout.fillWidth: true
            text: bar.text
            textFormat: Text.PlainText
            font.pixelSize: 13
            color: WindowPalette.text
            wrapMode: Text.Wrap
            maximumLineCount: 2
            elide: Text.ElideRight
        }
        SettingsButton {
            objectName: "undoButton"
            small: true
            text: "Undo"
            onClicked: bar.undo()
        }
        SettingsIconButton {
            objectName: "closeButton"
            symbol: "xmark"
            help: "Close"
            onClicked: bar.close()
        }
    }
}
