import QtQuick
import QtQuick.Controls.Basic
import Vimsel.Kit

// A menu button: `title` on a closed pop-up's look; its entries are the
// MenuItems the page gives it, then one `entry` made for each row of
// `model`. Rows are never made by a Repeater inside the menu: the menu keeps
// a listener on such a Repeater that outlives it, and the page's teardown
// reads the freed menu.
AbstractButton {
    id: button
    property string title
    default property alias entries: menu.contentData
    property alias model: made.model
    property Component entry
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
    Instantiator {
        id: made
        delegate: button.entry
        onObjectAdded: (index, entry) => menu.addItem(entry)
        onObjectRemoved: (index, entry) => menu.removeItem(entry)
    }
}
