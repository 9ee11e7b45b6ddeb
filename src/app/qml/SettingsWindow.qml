import QtQuick
import QtQuick.Window
import Vimsel.App
import Vimsel.Kit
import Vimsel.SettingsUi

// The settings window: the sidebar and the page of the current tab.
Window {
    id: window
    required property WindowLook look
    required property SettingsShellModel shell
    title: "Settings"
    width: 820
    height: 640
    minimumWidth: 780
    minimumHeight: 480
    color: look ? look.background : BrandColors.paper

    SettingsView {
        anchors.fill: parent
        shell: window.shell
    }
}
