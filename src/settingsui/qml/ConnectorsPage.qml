import QtQuick
import QtQuick.Layouts
import Vimsel.Kit
import Vimsel.SettingsUi

// The Connectors page: the view switch and the view it picks.
SettingsPage {
    id: page
    required property ConnectorsPageModel model
    title: "Connectors."
    lede: "The apps and tools jobs and Talk can work in."

    SettingsSegmented {
        objectName: "views"
        options: page.model.views
        selection: page.model.view
        onPicked: value => page.model.view = value
    }
    ConnectorsAppsView {
        visible: page.model.view !== "mcp" && page.model.view !== "mac" && page.model.view !== "connected"
        Layout.fillWidth: true
        model: page.model
    }
    ConnectorsServersView {
        visible: page.model.view === "mcp"
        Layout.fillWidth: true
        model: page.model
    }
    SettingsGroup {
        visible: page.model.view === "mac"
        Layout.fillWidth: true
        title: "Command on this computer"
        note: "Nothing starts when you add it. It is added off; switch it on under Connected."
        ConnectorsCommandForm {
            Layout.fillWidth: true
            model: page.model
        }
    }
    ConnectorsConnectedView {
        visible: page.model.view === "connected"
        Layout.fillWidth: true
        model: page.model
    }
}
