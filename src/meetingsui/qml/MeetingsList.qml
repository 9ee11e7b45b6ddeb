import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Vimsel.Kit
import Vimsel.MeetingsUi

// The left column: the switch, then the empty state, or the recording
// card, the search field, the meetings by week and month, and the storage
// line.
ColumnLayout {
    id: column
    required property MeetingsTabModel tab
    spacing: 12

    MeetingsSwitch {
        view: column.tab.view
        onChosen: view => column.tab.view = view
    }

    Item {
        objectName: "emptyState"
        visible: column.tab.listEmpty
        Layout.fillWidth: true
        Layout.fillHeight: true
        ColumnLayout {
            anchors.centerIn: parent
            width: parent.width - 12
            spacing: 10
            Rectangle {
                Layout.alignment: Qt.AlignHCenter
                implicitWidth: 52
                implicitHeight: 52
                radius: 16
                color: WindowPalette.yellowPaper
                Accessible.ignored: true
                StrokeSymbol {
                    anchors.centerIn: parent
                    name: "person.2"
                    pointSize: 18
                    implicitWidth: 24
                    implicitHeight: 20
                    color: WindowPalette.yellowInk
                }
            }
            Text {
                Layout.alignment: Qt.AlignHCenter
                text: "No meetings yet."
                font.family: SettingsKit.brandFamily
                font.weight: Font.Black
                font.pixelSize: 17
                color: WindowPalette.text
            }
            Text {
                Layout.fillWidth: true
                text: "Say yes when Vimsel asks at the start of a call, or take notes here. It hears you and everyone on the call. No bot joins."
                font.pixelSize: 12
                color: WindowPalette.muted
                lineHeightMode: Text.FixedHeight
                lineHeight: 17
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
            }
            TakeNotesButton {
                Layout.alignment: Qt.AlignHCenter
                recorder: column.tab.recorder
            }
            SettingsWarning {
                visible: column.tab.recorder.error.length > 0
                Layout.fillWidth: true
                text: column.tab.recorder.error
            }
        }
    }

    RecordingCard {
        visible: !column.tab.listEmpty
        recorder: column.tab.recorder
    }
    SettingsField {
        objectName: "search"
        visible: !column.tab.listEmpty
        Layout.fillWidth: true
        placeholder: "Search meetings"
        text: column.tab.search
        onEdited: text => column.tab.search = text
    }

    ListView {
        id: list
        objectName: "meetingList"
        visible: !column.tab.listEmpty
        Layout.fillWidth: true
        Layout.fillHeight: true
        clip: true
        spacing: 2
        focus: true
        activeFocusOnTab: true
        boundsBehavior: Flickable.StopAtBounds
        model: column.tab.list
        ScrollBar.vertical: ScrollBar { policy: ScrollBar.AsNeeded }
        Keys.onUpPressed: column.tab.moveSelection(-1)
        Keys.onDownPressed: column.tab.moveSelection(1)
        header: Item {
            width: list.width
            height: noMatch.visible ? noMatch.implicitHeight : 0
            Text {
                id: noMatch
                objectName: "noMatch"
                visible: text.length > 0
                width: parent.width
                padding: 8
                text: column.tab.noMatchText
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                font.pixelSize: 12
                color: WindowPalette.muted
            }
        }
        delegate: Loader {
            id: entry
            required property string kind
            required property string title
            required property string detail
            required property string meetingId
            required property bool hasVideo
            required property bool noNotes
            required property bool first
            width: list.width
            sourceComponent: kind === "heading" ? heading : row
            Component {
                id: heading
                Text {
                    topPadding: entry.first ? 2 : 10
                    bottomPadding: 4
                    leftPadding: 6
                    rightPadding: 6
                    text: entry.title
                    font.pixelSize: 11
                    font.weight: Font.DemiBold
                    font.letterSpacing: 0.9
                    color: WindowPalette.muted
                }
            }
            Component {
                id: row
                MeetingRow {
                    title: entry.title
                    detail: entry.detail
                    live: entry.kind === "live"
                    hasVideo: entry.hasVideo
                    noNotes: entry.noNotes
                    selected: column.tab.selection === entry.meetingId
                    onClicked: {
                        list.forceActiveFocus()
                        column.tab.select(entry.meetingId)
                    }
                }
            }
        }
    }

    StorageLine {
        visible: !column.tab.listEmpty
        tab: column.tab
    }
}
