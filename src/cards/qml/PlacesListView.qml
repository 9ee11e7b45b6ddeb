import QtQuick
import QtQuick.Layouts
import Vimsel.Kit
import Vimsel.Cards

// The map above the numbered places, each with its buttons.
ColumnLayout {
    id: list
    required property ResultCardModel card
    readonly property var body: card.body
    spacing: 10

    Rectangle {
        objectName: "placesMap"
        Layout.fillWidth: true
        implicitHeight: 150
        radius: 12
        color: TalkKit.raisedFill
        clip: true
        Accessible.ignored: true
        ThumbnailItem {
            objectName: "placesMapPicture"
            anchors.fill: parent
            visible: !!list.body.hasMap
            image: list.body.hasMap ? list.card.mapPicture() : list.card.noPicture()
        }
        StrokeSymbol {
            objectName: "placesMapMark"
            visible: !list.body.hasMap
            anchors.centerIn: parent
            width: 22
            height: 20
            name: "mark"
            color: "white"
            opacity: 0.6
        }
    }
    ColumnLayout {
        Layout.fillWidth: true
        spacing: 0
        Repeater {
            model: list.body.rows || []
            delegate: Item {
                id: row
                required property var modelData
                required property int index
                objectName: "placeRow"
                Layout.fillWidth: true
                implicitHeight: line.implicitHeight + 16
                Rectangle {
                    visible: row.index > 0
                    width: parent.width
                    height: 1
                    color: TalkKit.raisedEdge
                }
                RowLayout {
                    id: line
                    anchors.fill: parent
                    anchors.topMargin: 8
                    anchors.bottomMargin: 8
                    spacing: 10
                    Rectangle {
                        implicitWidth: 22
                        implicitHeight: 22
                        radius: 11
                        color: TalkKit.accentOrange
                        Text {
                            anchors.centerIn: parent
                            text: String(row.modelData.number)
                            color: Qt.rgba(22 / 255, 22 / 255, 29 / 255, 1)
                            font.pixelSize: 11
                            font.weight: Font.Bold
                        }
                    }
                    ColumnLayout {
                        Layout.fillWidth: true
                        spacing: 1
                        Text {
                            objectName: "placeName"
                            Layout.fillWidth: true
                            text: row.modelData.name
                            textFormat: Text.PlainText
                            elide: Text.ElideRight
                            maximumLineCount: 1
                            color: TalkKit.white
                            font.pixelSize: 13
                            font.weight: Font.DemiBold
                        }
                        Text {
                            objectName: "placeDetail"
                            Layout.fillWidth: true
                            text: row.modelData.detail
                            textFormat: Text.PlainText
                            elide: Text.ElideRight
                            maximumLineCount: 1
                            color: Qt.rgba(185 / 255, 185 / 255, 198 / 255, 1)
                            font.pixelSize: 12
                        }
                    }
                    RowLayout {
                        spacing: 6
                        PlaceButton {
                            objectName: "placeDirections"
                            symbol: "\u21b1"
                            help: row.modelData.directionsHelp
                            onClicked: list.card.openDirections(row.index)
                        }
                        PlaceButton {
                            objectName: "placeWebsite"
                            visible: row.modelData.hasWebsite
                            symbol: "\u25ce"
                            help: row.modelData.websiteHelp
                            onClicked: list.card.openWebsite(row.index)
                        }
                        PlaceButton {
                            objectName: "placeMap"
                            symbol: "\u2316"
                            help: row.modelData.mapsHelp
                            onClicked: list.card.openPlaceMap(row.index)
                        }
                    }
                }
            }
        }
    }
}
