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
    Repeater {
        model: addApp.choices
        MenuItem {
            required property var modelData
            text: modelData.name
            onTriggered: addApp.chosen(modelData)
        }
    }
    Repeater {
        model: addApp.choices.length === 0 ? 1 : 0
        MenuItem {
            objectName: "noApps"
            text: "No apps are open"
            enabled: false
        }
    }
}
