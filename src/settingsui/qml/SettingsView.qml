import QtQuick
import QtQuick.Layouts
import Vimsel.Kit
import Vimsel.SettingsUi

// The settings window's content: the sidebar, 200 wide, and the page of the
// current tab, made afresh on every visit, in the rest.
Rectangle {
    id: view
    required property SettingsShellModel shell
    color: WindowPalette.page

    function showPage() {
        // Off, then on: the same view for another tab is made anew too.
        page.active = false
        const properties = view.shell.placeholder ? { "heading": view.shell.title, "text": view.shell.placeholderText }
                         : view.shell.pageModel ? { "model": view.shell.pageModel } : {}
        page.setSource(view.shell.pageView, properties)
        page.active = true
    }
    Component.onCompleted: showPage()
    Connections {
        target: view.shell
        function onVisited() { view.showPage() }
    }

    RowLayout {
        anchors.fill: parent
        spacing: 0
        SettingsSidebar {
            objectName: "sidebar"
            Layout.preferredWidth: 200
            Layout.fillHeight: true
            model: view.shell.sidebar
        }
        Loader {
            id: page
            objectName: "page"
            Layout.fillWidth: true
            Layout.fillHeight: true
            Layout.minimumWidth: 560
            Layout.minimumHeight: 480
        }
    }
}
