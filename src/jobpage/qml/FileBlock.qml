import QtQuick
import Vimsel.JobPage

// One file the page names: its thumbnail, name and note, and its buttons;
// dashed while the file is not in the folder yet.
Rectangle {
    id: root
    required property var block
    property QtObject page

    implicitHeight: 58
    radius: 12
    color: PageKit.card
    border.width: file.found ? 1 : 0
    border.color: PageKit.line

    FileRowModel {
        id: file
        page: root.page
        raw: root.block.raw
        name: root.block.name
        note: root.block.note
    }
    DashedFrame {
        visible: !file.found
        anchors.fill: parent
        radius: 12
        color: PageKit.lineStrong
        dash: 4
        gap: 3
    }
    Loader {
        id: tile
        x: 9
        anchors.verticalCenter: parent.verticalCenter
        sourceComponent: file.found && root.page && root.page.hasJob ? thumbnailTile : glyphTile
        Component { id: glyphTile; FileGlyphTile {} }
        Component { id: thumbnailTile; FileThumbnail { page: root.page; name: file.shownName } }
    }
    Column {
        x: 9 + 40 + 12
        anchors.verticalCenter: parent.verticalCenter
        width: buttons.x - x - 8
        spacing: 1
        PageText {
            objectName: "fileName"
            width: parent.width
            text: file.shownName
            weight: Font.DemiBold
            color: file.found ? PageKit.ink : PageKit.inkSoft
            elide: Text.ElideMiddle
            maximumLineCount: 1
        }
        PageText {
            objectName: "fileLine"
            width: parent.width
            text: file.secondLine
            points: 12
            color: PageKit.inkMuted
            elide: Text.ElideRight
            maximumLineCount: 1
        }
    }
    FileButtons {
        id: buttons
        objectName: "fileButtons"
        x: root.width - width - 9
        anchors.verticalCenter: parent.verticalCenter
        file: file
    }
}
