import QtQuick
import QtQuick.Controls.Basic
import Vimsel.Kit
import Vimsel.MeetingsUi

// The page's "More" menu: copy, export, the vault note, the video, delete.
AbstractButton {
    id: button
    property MeetingPageModel page
    objectName: "moreMenu"
    implicitWidth: 30
    implicitHeight: 30
    activeFocusOnTab: true
    hoverEnabled: true
    Accessible.name: "More actions"
    ToolTip.visible: hovered && !(menuLoader.item && menuLoader.item.opened)
    ToolTip.text: "More"
    ToolTip.delay: 600
    Keys.onReturnPressed: openMenu()
    onClicked: openMenu()

    function openMenu() {
        menuLoader.active = true
        menuLoader.item.open()
    }
    background: MeetingIconLook {
        symbol: "ellipsis"
        SettingsFocusRing {
            visible: button.visualFocus
            frameRadius: 8
        }
    }
    contentItem: Item {}

    // Made the first time it opens.
    Loader {
        id: menuLoader
        active: false
        sourceComponent: Menu {
            objectName: "menu"
            // Opens leftwards from the tile at the page's right edge.
            width: 250
            x: button.width - width
            y: button.height + 4
            MenuItem {
                objectName: "copyTranscript"
                text: "Copy transcript"
                onTriggered: button.page.copyTranscript()
            }
            MenuItem {
                objectName: "copyNotes"
                text: "Copy notes"
                enabled: button.page.canCopyNotes
                onTriggered: button.page.copyNotes()
            }
            MenuItem {
                objectName: "exportMarkdown"
                text: "Export as Markdown…    Ctrl+Shift+E"
                // The menu goes before the save dialog comes.
                onTriggered: {
                    menuLoader.item.close()
                    Qt.callLater(() => button.page.exportMarkdown())
                }
            }
            MenuItem {
                objectName: "openNote"
                text: "Open in Obsidian"
                visible: button.page.hasNotePath
                height: visible ? implicitHeight : 0
                onTriggered: button.page.openNote()
            }
            MenuSeparator {}
            MenuItem {
                objectName: "removeVideo"
                text: "Remove video, keep notes"
                visible: button.page.canRemoveVideo
                height: visible ? implicitHeight : 0
                onTriggered: button.page.removeVideo()
            }
            MenuItem {
                objectName: "deleteMeeting"
                text: "Delete meeting"
                onTriggered: button.page.deleteMeeting()
            }
        }
    }
}
