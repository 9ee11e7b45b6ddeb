import QtQuick
import Vimsel.Kit
import QtQuick.Controls.Basic
import Vimsel.Cards
import Vimsel.JobPage

// One picture of a gallery, cropped to its frame; the placeholder when it
// cannot be shown.
Rectangle {
    id: root
    property QtObject page
    property string source
    signal broken()

    radius: 8
    color: PageKit.tile
    clip: true

    GalleryImageModel {
        id: picture
        page: root.page
        source: root.source
        onChanged: if (state === "placeholder") root.broken()
    }
    Component.onCompleted: picture.load()

    ThumbnailItem {
        objectName: "galleryPicture"
        visible: picture.state === "image"
        anchors.fill: parent
        image: picture.image
    }
    BusyIndicator {
        visible: picture.state === "loading"
        running: visible
        anchors.centerIn: parent
        width: 20
        height: 20
        palette.dark: PageKit.accent
    }
    StrokeSymbol {
        objectName: "galleryPlaceholder"
        visible: picture.state === "placeholder"
        anchors.centerIn: parent
        width: 16
        height: 16
        name: "photo"
        pointSize: 16
        color: PageKit.inkMuted
        Accessible.role: Accessible.Graphic
        Accessible.name: "Picture didn't load"
    }
}
