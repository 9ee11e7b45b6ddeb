import QtQuick
import QtQuick.Layouts
import Vimsel.Kit

// The bar that offers back what was just deleted: what went and "Undo".
// Floating, it hovers over its page with a shadow, moves in from the
// bottom edge while `shown` and undoes on Ctrl+Z; docked, its owner places
// it, and it may wrap and carry a close button.
Item {
    id: bar
    property string text
    property bool shown: false
    property bool floating: true
    property bool closable: false
    property string symbol: "trash"
    property int lines: 1
    property bool undoKey: true
    property int easing: Easing.OutCubic
    signal undo()
    signal close()
    implicitWidth: 440
    implicitHeight: row.implicitHeight + 16
    visible: opacity > 0
    opacity: shown ? 1 : 0
    transform: Translate { y: bar.shown || !bar.floating ? 0 : bar.height + 22 }
    Behavior on opacity { NumberAnimation { duration: 200; easing.type: bar.easing } }

    Shortcut {
        sequence: "Ctrl+Z"
        enabled: bar.shown && bar.undoKey
        onActivated: bar.undo()
    }
    // The shadow: ink, a few points down.
    Rectangle {
        visible: bar.floating
        anchors.fill: parent
        anchors.topMargin: 4
        anchors.bottomMargin: -4
        radius: 14
        color: Qt.rgba(WindowPalette.text.r, WindowPalette.text.g, WindowPalette.text.b, 0.06)
    }
    Rectangle {
        objectName: "undoBarFill"
        anchors.fill: parent
        radius: bar.floating ? 14 : 10
        color: WindowPalette.card
        border.width: 1
        border.color: WindowPalette.selected
    }
    RowLayout {
        id: row
        anchors.fill: parent
        anchors.leftMargin: bar.floating ? 16 : 14
        anchors.rightMargin: bar.closable ? 6 : 10
        anchors.topMargin: 8
        anchors.bottomMargin: 8
        spacing: 12
        StrokeSymbol {
            visible: bar.symbol.length > 0
            Layout.preferredWidth: 13
            Layout.preferredHeight: 13
            name: bar.symbol
            color: WindowPalette.muted
            Accessible.ignored: true
        }
        Text {
            objectName: "undoText"
            Layout.fillWidth: true
            text: bar.text
            textFormat: Text.PlainText
            font.pixelSize: 13
            color: WindowPalette.text
            wrapMode: bar.lines > 1 ? Text.Wrap : Text.NoWrap
            maximumLineCount: bar.lines
            elide: Text.ElideRight
        }
        SettingsButton {
            objectName: "undoButton"
            small: true
            text: "Undo"
            onClicked: bar.undo()
        }
        SettingsIconButton {
            visible: bar.closable
            objectName: "closeButton"
            symbol: "xmark"
            help: "Close"
            onClicked: bar.close()
        }
    }
}
