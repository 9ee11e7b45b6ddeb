import QtQuick
import QtQuick.Layouts
import Vimsel.Kit
import Vimsel.MeetingsUi

// "2 meetings · 1.3 GB of video", and "Open Library" on the same line when
// it fits, else under it.
GridLayout {
    id: line
    required property MeetingsTabModel tab
    readonly property bool oneLine: parent ? tab.storageFitsOneLine(parent.width) : false
    objectName: "storageLine"
    Layout.fillWidth: true
    flow: oneLine ? GridLayout.LeftToRight : GridLayout.TopToBottom
    columnSpacing: 0
    rowSpacing: 3
    Text {
        objectName: "countText"
        text: line.tab.countText
        font.pixelSize: 12
        color: WindowPalette.muted
    }
    Text {
        visible: line.oneLine && line.tab.libraryAvailable
        text: " · "
        font.pixelSize: 12
        color: WindowPalette.muted
    }
    SettingsLinkButton {
        objectName: "openLibrary"
        visible: line.tab.libraryAvailable
        text: "Open Library"
        font.pixelSize: 12
        onClicked: line.tab.openLibrary()
    }
    Item { Layout.fillWidth: true; visible: line.oneLine }
}
