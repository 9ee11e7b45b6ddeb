import QtQuick
import QtQuick.Controls.Basic
import Vimsel.Kit
import Vimsel.MeetingsUi

// The meeting being recorded: title and badge, the running status line,
// "What did I miss?", and the lines as they arrive.
Item {
    id: view
    property LiveMeetingModel live
    objectName: "liveMeeting"

    Column {
        id: top
        x: 22
        y: 20
        width: view.width - 44
        spacing: 14

        Column {
            width: parent.width
            spacing: 4
            Row {
                spacing: 8
                Text {
                    objectName: "liveTitle"
                    anchors.verticalCenter: parent.verticalCenter
                    width: Math.min(implicitWidth, top.width - badge.width - 8)
                    text: view.live.title
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    maximumLineCount: 1
                    font.family: SettingsKit.brandFamily
                    font.weight: Font.Black
                    font.pixelSize: 22
                    color: MeetingPalette.ink
                }
                SettingsBadge {
                    id: badge
                    objectName: "liveBadge"
                    anchors.verticalCenter: parent.verticalCenter
                    text: view.live.paused ? "Paused" : "Live"
                    tone: view.live.paused ? "grey" : "accent"
                }
            }
            Text {
                objectName: "liveStatus"
                text: view.live.statusLine
                textFormat: Text.PlainText
                font.pixelSize: 12
                color: MeetingPalette.inkTertiary
            }
        }

        Row {
            visible: view.live.canUseAI
            spacing: 10
            AbstractButton {
                id: menuButton
                objectName: "catchUpMenu"
                enabled: view.live.menuEnabled
                text: view.live.menuTitle
                implicitWidth: look.implicitWidth
                implicitHeight: 28
                Accessible.name: text
                opacity: enabled ? 1 : 0.5
                onClicked: menu.open()
                background: SettingsSelectLook {
                    id: look
                    title: menuButton.text
                }
                contentItem: Item {}
                Menu {
                    id: menu
                    y: menuButton.height + 4
                    MenuItem {
                        text: "Last 5 minutes"
                        onTriggered: view.live.startCatchUp(5, text)
                    }
                    MenuItem {
                        text: "Last 15 minutes"
                        onTriggered: view.live.startCatchUp(15, text)
                    }
                    MenuItem {
                        text: "Everything so far"
                        onTriggered: view.live.startCatchUp(-1, text)
                    }
                }
            }
            Text {
                objectName: "catchUpHint"
                anchors.verticalCenter: parent.verticalCenter
                width: top.width - menuButton.width - 10
                text: view.live.hint
                wrapMode: Text.Wrap
                maximumLineCount: 2
                font.pixelSize: 12
                color: MeetingPalette.inkTertiary
            }
        }
        Text {
            visible: !view.live.canUseAI
            text: "Lines appear as people finish sentences."
            font.pixelSize: 12
            color: MeetingPalette.inkTertiary
        }

        Rectangle {
            objectName: "catchUpBox"
            visible: view.live.catchUpShown
            width: parent.width
            implicitHeight: box.implicitHeight + 28
            radius: 14
            color: MeetingPalette.accentSoft
            Column {
                id: box
                x: 14
                y: 14
                width: parent.width - 28
                spacing: 8
                Item {
                    width: parent.width
                    height: hide.implicitHeight
                    MeetingEyebrow {
                        objectName: "catchUpSpan"
                        anchors.verticalCenter: parent.verticalCenter
                        label: view.live.span
                        color: MeetingPalette.accentText
                    }
                    SettingsLinkButton {
                        id: hide
                        objectName: "hideCatchUp"
                        anchors.right: parent.right
                        text: "Hide"
                        onClicked: view.live.hideCatchUp()
                    }
                }
                MeetingNotesView {
                    width: parent.width
                    markdown: view.live.catchUp
                    catchUp: true
                }
            }
        }
    }

    Flickable {
        id: lines
        objectName: "liveLines"
        anchors.top: top.bottom
        anchors.topMargin: 14
        anchors.left: parent.left
        anchors.leftMargin: 22
        anchors.right: parent.right
        anchors.rightMargin: 22
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 16
        contentWidth: width
        contentHeight: transcript.implicitHeight
        clip: true
        ScrollBar.vertical: ScrollBar { policy: ScrollBar.AlwaysOn }
        Behavior on contentY { enabled: lines.animateScroll; NumberAnimation { duration: 250 } }
        property bool animateScroll: false

        Column {
            id: transcript
            width: lines.width
            spacing: 10
            topPadding: 4
            bottomPadding: 4
            Row {
                objectName: "listeningEmpty"
                visible: !view.live.hasSegments
                spacing: 10
                LevelBars {
                    anchors.verticalCenter: parent.verticalCenter
                    bars: view.live.bars
                }
                Text {
                    text: "Listening… lines appear here as people finish sentences."
                    font.pixelSize: 13
                    color: MeetingPalette.inkTertiary
                }
            }
            Repeater {
                model: view.live.segments
                delegate: SegmentRow {
                    required property var modelData
                    width: transcript.width
                    time: modelData.time
                    speaker: modelData.speaker
                    text: modelData.text
                }
            }
            Row {
                objectName: "listening"
                visible: view.live.hasSegments && !view.live.paused
                leftPadding: 104
                spacing: 10
                Text {
                    text: "Listening…"
                    font.pixelSize: 13
                    color: MeetingPalette.inkTertiary
                }
                LevelBars {
                    anchors.verticalCenter: parent.verticalCenter
                    bars: view.live.bars
                }
            }
        }
    }

    Connections {
        target: view.live
        function onLinesAdded() {
            Qt.callLater(() => {
                lines.animateScroll = true
                lines.contentY = Math.max(0, lines.contentHeight - lines.height)
                lines.animateScroll = false
            })
        }
    }
}
