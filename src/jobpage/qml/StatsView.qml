import QtQuick
import Vimsel.JobPage

// A row of stat tiles sharing the width, all as tall as the tallest;
// pastel on a morning paper.
Item {
    id: root
    property var stats: []
    property bool pastel: false

    readonly property var pastels: [
        [PageKit.skyFill, PageKit.skyMark, PageKit.skyInk],
        [PageKit.butterFill, PageKit.butterMark, PageKit.butterInk],
        [PageKit.mintFill, PageKit.mintMark, PageKit.mintInk],
        [PageKit.peachFill, PageKit.peachMark, PageKit.peachInk]
    ]
    readonly property real tileWidth: stats.length ? (width - 8 * (stats.length - 1)) / stats.length : 0
    property real tallest: 0

    implicitHeight: tallest

    Repeater {
        id: tiles
        model: root.stats
        Rectangle {
            id: tile
            objectName: "statTile"
            required property int index
            required property var modelData
            readonly property var colors: root.pastel ? root.pastels[index % 4]
                                                      : [PageKit.card, PageKit.inkMuted, PageKit.inkMuted]
            x: index * (root.tileWidth + 8)
            width: root.tileWidth
            height: root.tallest
            radius: 12
            color: colors[0]
            border.width: root.pastel ? 0 : 1
            border.color: PageKit.line
            readonly property real wanted: content.implicitHeight + 20
            onWantedChanged: root.tallest = Math.max(root.tallest, wanted)
            Component.onCompleted: root.tallest = Math.max(root.tallest, wanted)
            Accessible.role: Accessible.StaticText
            Accessible.name: modelData.label + " " + modelData.value + " " + modelData.note

            Column {
                id: content
                x: 12
                y: 10
                width: tile.width - 24
                spacing: 2
                PageText {
                    width: parent.width
                    text: tile.modelData.label
                    points: 12
                    weight: Font.DemiBold
                    color: tile.colors[1]
                    elide: Text.ElideRight
                    maximumLineCount: 1
                }
                PageText {
                    objectName: "statValue"
                    width: parent.width
                    text: tile.modelData.value
                    font.family: PageKit.brandFamily
                    points: 22
                    weight: Font.Bold
                    color: PageKit.ink
                    fontSizeMode: Text.HorizontalFit
                    minimumPixelSize: 22 * 0.6
                    elide: Text.ElideRight
                    maximumLineCount: 1
                }
                PageText {
                    visible: text.length > 0
                    width: parent.width
                    text: tile.modelData.note
                    points: 12
                    color: tile.colors[2]
                    wrapMode: Text.Wrap
                    maximumLineCount: 2
                    elide: Text.ElideRight
                }
            }
        }
    }
}
