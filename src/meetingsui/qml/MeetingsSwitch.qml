import QtQuick
import Vimsel.Kit

// The switch between the meetings list and the meeting settings.
SettingsSegmented {
    id: control
    property string view: "meetings"
    signal chosen(string view)
    objectName: "meetingsSwitch"
    options: [{ "value": "meetings", "title": "Meetings" }, { "value": "settings", "title": "Settings" }]
    selection: view
    onPicked: value => control.chosen(value)
}
