import QtQuick
import Vimsel.Kit
import Vimsel.MeetingsUi

// The meeting's video: its thumbnail, what was recorded and its size, and
// "Watch"; once removed, what stays.
Rectangle {
    id: row
    property MeetingPageModel page
    objectName: "videoRow"
    implicitHeight: Math.max(63, texts.implicitHeight) + 20
    radius: 14
    color: MeetingPalette.card
    border.width: 1
    border.color: MeetingPalette.hairline

    Rectangle {
        id: thumb
        objectName: "thumbnail"
        x: 10
        anchors.verticalCenter: parent.verticalCenter
        width: 112
        height: 63
        radius: 8
        clip: true
        color: row.page.videoRemoved ? MeetingPalette.sunken : MeetingPalette.videoBackdrop

        StrokeSymbol {
            visible: row.page.videoRemoved
            anchors.centerIn: parent
            width: 16
            height: 16
            name: "video.slash"
            color: MeetingPalette.inkTertiary
        }
        Image {
            id: picture
            anchors.fill: parent
            visible: !row.page.videoRemoved && status === Image.Ready
            source: row.page.videoRemoved ? "" : row.page.thumbnail
            fillMode: Image.PreserveAspectCrop
            asynchronous: true
        }
        Item {
            anchors.fill: parent
            visible: !row.page.videoRemoved && !picture.visible
            Grid {
                anchors.fill: parent
                anchors.margins: 3
                columns: 2
                spacing: 2
                Repeater {
                    model: 4
                    Rectangle {
                        width: (thumb.width - 8) / 2
                        height: 27.5
                        radius: 4
                        color: MeetingPalette.videoTile
                    }
                }
            }
            StrokeSymbol {
                anchors.centerIn: parent
                width: 14
                height: 14
                name: "play.fill"
                color: MeetingPalette.white
            }
        }
    }
    Column {
        id: texts
        anchors.left: thumb.right
        anchors.leftMargin: 12
        anchors.right: watch.visible ? watch.left : parent.right
        anchors.rightMargin: 12
        anchors.verticalCenter: parent.verticalCenter
        spacing: 2
        Text {
            objectName: "videoTitle"
            width: parent.width
            text: row.page.videoTitle
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font.pixelSize: 13
            font.weight: Font.DemiBold
            color: MeetingPalette.ink
        }
        Text {
            objectName: "videoDetail"
            width: parent.width
            text: row.page.videoDetail
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font.pixelSize: 12
            color: MeetingPalette.inkTertiary
        }
        Text {
            objectName: "watchNote"
            visible: text.length > 0
            width: parent.width
            text: row.page.watchNote
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font.pixelSize: 12
            color: MeetingPalette.rustInk
        }
    }
    SettingsButton {
        id: watch
        objectName: "watch"
        visible: !row.page.videoRemoved
        anchors.right: parent.right
        anchors.rightMargin: 10
        anchors.verticalCenter: parent.verticalCenter
        small: true
        text: "Watch"
        onClicked: row.page.watch()
    }
}
