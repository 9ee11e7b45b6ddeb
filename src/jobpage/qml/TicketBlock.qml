import QtQuick
import Vimsel.Kit
import Vimsel.JobPage

// A booking: its kind and time, the route in large type, its details.
BlockCard {
    id: root
    required property var block
    accent: true
    Accessible.role: Accessible.StaticText
    Accessible.name: [block.ticketKind, block.from, block.to, block.when, block.details].join(" ")

    Column {
        width: root.contentWidth
        spacing: 10
        Item {
            width: parent.width
            height: Math.max(kindText.implicitHeight, whenText.implicitHeight)
            StrokeSymbol {
                id: symbol
                objectName: "ticketSymbol"
                anchors.verticalCenter: kindText.verticalCenter
                width: 13
                height: 13
                name: PageKit.ticketSymbol(root.block.ticketKind)
                pointSize: 13
                color: PageKit.ink
            }
            PageText {
                id: kindText
                objectName: "ticketKind"
                x: symbol.width + 8
                text: (root.block.ticketKind.length ? root.block.ticketKind : "Ticket").toUpperCase()
                points: 12
                weight: Font.DemiBold
                font.letterSpacing: 1
                color: PageKit.link
            }
            PageText {
                id: whenText
                x: Math.max(kindText.x + kindText.width + 8, parent.width - width)
                width: Math.min(implicitWidth, parent.width - kindText.x - kindText.width - 8)
                text: root.block.when
                points: 12
                color: PageKit.inkMuted
                wrapMode: Text.Wrap
                horizontalAlignment: Text.AlignRight
            }
        }
        Item {
            id: route
            width: parent.width
            height: fromText.implicitHeight
            readonly property real placeWidth: Math.min(Math.max(fromText.implicitWidth, toText.implicitWidth),
                                                        (width - 28 - 40) / 2)
            PageText {
                id: fromText
                width: route.placeWidth
                text: root.block.from
                font.family: PageKit.brandFamily
                points: 24
                weight: Font.Bold
                fontSizeMode: Text.HorizontalFit
                minimumPixelSize: 24 * 0.58
                elide: Text.ElideRight
                maximumLineCount: 1
            }
            Rectangle {
                x: fromText.width + 14
                anchors.verticalCenter: parent.verticalCenter
                width: chevron.x - x - 4
                height: 2
                color: PageKit.lineStrong
            }
            StrokeSymbol {
                id: chevron
                x: toText.x - 14 - width
                anchors.verticalCenter: parent.verticalCenter
                width: 10
                height: 10
                name: "chevron.right"
                pointSize: 10
                color: PageKit.ring
            }
            PageText {
                id: toText
                x: route.width - width
                width: route.placeWidth
                text: root.block.to
                font.family: PageKit.brandFamily
                points: 24
                weight: Font.Bold
                fontSizeMode: Text.HorizontalFit
                minimumPixelSize: 24 * 0.58
                elide: Text.ElideRight
                maximumLineCount: 1
            }
        }
        PageText {
            visible: root.block.details.length > 0
            width: parent.width
            text: root.block.details
            color: PageKit.inkSoft
            wrapMode: Text.Wrap
        }
    }
}
