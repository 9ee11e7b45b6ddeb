import QtQuick
import Vimsel.Kit

// A row with a label, an optional detail and a switch.
SettingsRow {
    id: toggle
    property string label
    property string detail
    property bool on: false
    signal toggled(bool value)
    leading: SettingsRowText {
        label: toggle.label
        detail: toggle.detail
    }
    SettingsSwitch {
        objectName: "switch"
        on: toggle.on
        label: toggle.label
        onToggled: value => toggle.toggled(value)
    }
}
