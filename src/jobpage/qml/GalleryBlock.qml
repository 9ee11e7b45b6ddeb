import QtQuick
import Vimsel.Kit
import Vimsel.JobPage

// Pictures three to a row; tapping one sends it to the job.
BlockCard {
    id: root
    required property var block
    property QtObject page

    GalleryBlockModel {
        id: gallery
        page: root.page
        question: root.block.question
        items: root.block.items
    }

    Column {
        width: root.contentWidth
        spacing: 10
        PageText {
            width: parent.width
            text: root.block.question
            points: 14
            weight: Font.DemiBold
            wrapMode: Text.Wrap
        }
        Grid {
            id: grid
            columns: 3
            columnSpacing: 8
            rowSpacing: 8
            readonly property real tileWidth: (parent.width - 16) / 3
            Repeater {
                model: root.block.items
                RowButton {
                    id: tile
                    objectName: "galleryTile"
                    required property int index
                    required property var modelData
                    readonly property bool chosen: gallery.picked === index
                    width: grid.tileWidth
                    height: caption.y + caption.implicitHeight + 6
                    enabled: gallery.hasJob && !gallery.sent && !gallery.waiting
                    onClicked: gallery.pick(index)
                    label: modelData.caption

                    Rectangle {
                        width: tile.width
                        height: tile.height
                        radius: 12
                        color: tile.chosen ? PageKit.accentTint : PageKit.paper
                        border.width: tile.chosen ? 2 : 1
                        border.color: tile.chosen ? PageKit.accentEdge : PageKit.line
                    }
                    GalleryImage {
                        x: 6
                        y: 6
                        width: tile.width - 12
                        height: 96
                        page: root.page
                        source: tile.modelData.source
                        onBroken: gallery.markBroken(tile.index)
                    }
                    PageText {
                        id: caption
                        objectName: "galleryCaption"
                        x: 6
                        y: 6 + 96 + 6
                        width: tile.width - 12
                        text: gallery.captions[tile.index] !== undefined ? gallery.captions[tile.index] : ""
                        points: 12
                        weight: Font.DemiBold
                        color: gallery.waiting ? PageKit.inkMuted : PageKit.ink
                        wrapMode: Text.Wrap
                        maximumLineCount: 2
                        elide: Text.ElideRight
                    }
                    Rectangle {
                        visible: tile.chosen && gallery.sent
                        x: tile.width - 10 - width
                        y: 10
                        width: 22
                        height: 22
                        radius: 11
                        color: PageKit.card
                        StrokeSymbol {
                            anchors.centerIn: parent
                            width: 10
                            height: 10
                            name: "checkmark"
                            pointSize: 10
                            color: PageKit.green
                        }
                    }
                }
            }
        }
        PageText {
            objectName: "gallerySent"
            visible: gallery.footer === "sent"
            width: parent.width
            text: gallery.footerText
            points: 12
            color: PageKit.inkMuted
            wrapMode: Text.Wrap
        }
        ProblemLine {
            objectName: "galleryProblem"
            visible: gallery.footer === "problem"
            width: parent.width
            text: gallery.footerText
        }
        PageButton {
            objectName: "galleryRetry"
            visible: gallery.footer === "problem"
            kind: "ghost"
            text: gallery.retryTitle
            onClicked: gallery.pick(gallery.picked)
        }
        WaitLine {
            objectName: "galleryWait"
            visible: gallery.footer === "waiting"
            width: parent.width
            text: gallery.footerText
        }
    }
}
