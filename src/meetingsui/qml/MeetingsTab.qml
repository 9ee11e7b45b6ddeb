import QtQuick
import QtQuick.Layouts
import Vimsel.Kit
import Vimsel.MeetingsUi

// The Meetings page: the list column and the selected meeting, or the
// meeting settings; the undo bar after a delete.
Rectangle {
    id: root
    property MeetingsTabModel model
    objectName: "meetingsTab"
    color: WindowPalette.page

    // Made each time the settings face is shown.
    Loader {
        anchors.fill: parent
        active: root.model.view === "settings"
        sourceComponent: MeetingSettingsPage { tab: root.model }
    }

    RowLayout {
        anchors.fill: parent
        visible: root.model.view !== "settings"
        spacing: 0

        Rectangle {
            objectName: "listColumn"
            Layout.preferredWidth: 244
            Layout.fillHeight: true
            color: WindowPalette.page
            MeetingsList {
                anchors.fill: parent
                anchors.leftMargin: 12
                anchors.rightMargin: 12
                anchors.topMargin: 14
                anchors.bottomMargin: 14
                tab: root.model
            }
            Rectangle {
                anchors.right: parent.right
                width: 1
                height: parent.height
                color: WindowPalette.line
            }
        }

        Item {
            objectName: "detail"
            Layout.fillWidth: true
            Layout.fillHeight: true

            NothingSelected {
                anchors.fill: parent
                visible: root.model.detail === "nothing"
            }
            Text {
                anchors.centerIn: parent
                visible: root.model.detail === "none"
                text: "Your meetings appear here."
                font.pixelSize: 12
                color: WindowPalette.muted
            }
            // Made afresh for every meeting shown, and for each recording.
            Repeater {
                model: root.model.page ? [root.model.page] : []
                MeetingPage {
                    required property var modelData
                    width: parent.width
                    height: parent.height
                    page: modelData
                }
            }
            Repeater {
                model: root.model.live ? [root.model.live] : []
                LiveMeeting {
                    required property var modelData
                    width: parent.width
                    height: parent.height
                    live: modelData
                }
            }

            UndoBar {
                id: undoBar
                objectName: "undoBar"
                floating: false
                closable: true
                symbol: ""
                lines: 2
                undoKey: false
                easing: Easing.OutQuad
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.margins: 16
                y: root.model.undoShown ? parent.height - height - 16 : parent.height
                shown: root.model.undoShown
                text: root.model.undoText
                onUndo: root.model.undo()
                onClose: root.model.closeUndo()
                Behavior on y { NumberAnimation { duration: 200; easing.type: Easing.OutQuad } }
            }
        }
    }
}
