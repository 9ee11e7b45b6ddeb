import QtQuick
import QtQuick.Controls.Basic
import Vimsel.Kit

// A menu button: `title` on a closed pop-up's look; its entries are the
// MenuItems the page gives it.
AbstractButton {
    id: button
    property string title
    default property alias entries: menu.contentData
    readonly property bool menuOpen: menu.opened
    text: title
    implicitWidth: look.implicitWidth
    implicitHeight: 28
    activeFocusOnTab: true
    Accessible.name: title
    Keys.onReturnPressed: button.clicked()
    onClicked: menu.open()

    background: SettingsSelectLook {
        id: look
        title: button.title
        SettingsFocusRing {
            visible: button.visualFocus
            frameRadius: 8
        }
    }
    contentItem: Item {}
    Menu {
        id: menu
        objectName: "menu"
        y: button.height + 4
    }
}
