import QtQuick
import QtQuick.Layouts
import Vimsel.Kit
import Vimsel.Library

// The floating bar that offers back what was just deleted: its owner shows
// it while there is something to undo. Ctrl+Z undoes while it shows.
Item {
    id: bar
    property string text
    property bool shown: false
    signal undo()
    width: 440
    height: row.implicitHeight + 16
    visible: opacity > 0
    opacity: shown ? 1 : 0
    // Moves in from the bottom edge while fading.
    transform: Translate { y: bar.shown ? 0 : bar.height + 22 }
    Behavior on opacity { NumberAnimation { duration: 200; easing.type: Easing.OutCubic } }

    Shortcut {
        sequence: "Ctrl+Z"
        enabled: bar.shown
        onActivated: bar.undo()
    }
    // The shadow: ink, a few points down.
    Rectangle {
        anchors.fill: parent
        anchors.topMargin: 4
        anchors.bottomMargin: -4
        radius: 14
        color: Qt.rgba(LibraryPalette.ink.r, LibraryPalette.ink.g, LibraryPalette.ink.b, 0.06)
    }
    Rectangle {
        objectName: "undoBarFill"
        anchors.fill: parent
        radius: 14
        color: LibraryPalette.surface
        border.width: 1
        border.color: LibraryPalette.barOutline
    }
    RowLayout {
        id: row
        anchors.fill: parent
        anchors.leftMargin: 16
        anchors.rightMargin: 10
        anchors.topMargin: 8
        anchors.bottomMargin: 8
        spacing: 12
        StrokeSymbol {
            Layout.preferredWidth: 13
            Layout.preferredHeight: 13
            name: "trash"
            color: LibraryPalette.muted
            Accessible.ignored: true
        }
        Text {
            objectName: "undoText"
            Layout.fillWidth: true
            text: bar.text
            textFormat: Text.PlainText
            elide: Text.ElideRight
            maximumLineCount: 1
            color: LibraryPalette.ink
            font.pixelSize: 13
        }
        SettingsButton {
            objectName: "undoButton"
            small: true
            text: "Undo"
            onClicked: bar.undo()
        }
    }
}
