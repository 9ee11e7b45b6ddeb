import QtQuick
import Vimsel.Kit
import Vimsel.Cards
import Vimsel.JobPage

// An output file's thumbnail on its tile, the "doc" symbol until there is one.
Item {
    id: root
    property QtObject page
    property string name

    implicitWidth: 40
    implicitHeight: 40
    Accessible.ignored: true

    FileThumbnailModel {
        id: thumbnail
        page: root.page
        name: root.name
    }
    Component.onCompleted: thumbnail.load()
    onNameChanged: thumbnail.load()

    Rectangle {
        anchors.fill: parent
        radius: 8
        color: PageKit.tile
    }
    ThumbnailItem {
        objectName: "thumbnailImage"
        visible: thumbnail.hasImage
        anchors.fill: parent
        anchors.margins: 3
        fits: true
        image: thumbnail.image
    }
    StrokeSymbol {
        visible: !thumbnail.hasImage
        anchors.centerIn: parent
        width: 16
        height: 16
        name: "doc"
        pointSize: 16
        color: PageKit.inkMuted
    }
    Rectangle {
        anchors.fill: parent
        radius: 8
        color: "transparent"
        border.width: 1
        border.color: PageKit.line
    }
}
