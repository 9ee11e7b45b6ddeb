import QtQuick
import QtQuick.Layouts
import Vimsel.Kit
import Vimsel.MeetingsUi

// The Meetings page: the list column and the selected meeting, or the
// meeting settings; the undo bar after a delete.
Rectangle {
    id: tab
    property MeetingsTabModel model
    objectName: "meetingsTab"
    color: WindowPalette.page

    MeetingSettingsPage {
        anchors.fill: parent
        visible: tab.model.view === "settings"
        tab: tab.model
    }

    RowLayout {
        anchors.fill: parent
        visible: tab.model.view !== "settings"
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
                tab: tab.model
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
                visible: tab.model.detail === "nothing"
            }
            Text {
                anchors.centerIn: parent
                visible: tab.model.detail === "none"
                text: "Your meetings appear here."
                font.pixelSize: 12
                color: WindowPalette.muted
            }
            MeetingHeader {
                anchors.fill: parent
                visible: tab.model.detail === "meeting" || tab.model.detail === "live"
                title: tab.model.selectedTitle
                detail: tab.model.selectedDetail
            }

            UndoBar {
                id: undoBar
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.margins: 16
                y: tab.model.undoShown ? parent.height - height - 16 : parent.height
                opacity: tab.model.undoShown ? 1 : 0
                visible: opacity > 0
                text: tab.model.undoText
                onUndo: tab.model.undo()
                onClose: tab.model.closeUndo()
                Behavior on y { NumberAnimation { duration: 200; easing.type: Easing.OutQuad } }
                Behavior on opacity { NumberAnimation { duration: 200; easing.type: Easing.OutQuad } }
            }
        }
    }
}
