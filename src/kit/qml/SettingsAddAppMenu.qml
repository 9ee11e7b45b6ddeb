import QtQuick
import QtQuick.Controls.Basic
import Vimsel.Kit

// "Add app…": the apps `fetch()` gives ({id, name}), asked again each time
// the menu opens; `chosen` names the one picked. With none, one line says
// so instead of an empty menu.
SettingsMenu {
    id: addApp
    property var fetch: () => []
    property var choices: []
    signal chosen(var choice)
    title: "Add app\u2026"
    onPressed: addApp.choices = addApp.fetch()
    onMenuOpenChanged: if (menuOpen) addApp.choices = addApp.fetch()
    // With none, the one line that says so.
    model: addApp.choices.length === 0 ? [{"name": "No apps are open", "none": true}] : addApp.choices
    entry: MenuItem {
        required property var modelData
        objectName: modelData.none ? "noApps" : ""
        text: modelData.name
        enabled: !modelData.none
        onTriggered: addApp.chosen(modelData)
    }
}
