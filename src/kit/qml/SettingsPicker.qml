import QtQuick
import QtQuick.Controls.Basic
import Vimsel.Kit

// A menu picker: `options` are {value, title}; the closed picker shows the
// title of the option equal to `selection`; choosing one asks for its value
// through `picked`. `label` is its accessible name.
ComboBox {
    id: picker
    property string label
    property var options: []
    property var selection
    signal picked(var value)
    model: options
    textRole: "title"
    valueRole: "value"
    currentIndex: {
        for (let i = 0; i < options.length; ++i) {
            if (SettingsKit.segmentSelected(options[i].value, selection))
                return i
        }
        return -1
    }
    activeFocusOnTab: true
    Accessible.name: label
    onActivated: index => picker.picked(options[index].value)
    implicitWidth: look.implicitWidth
    implicitHeight: 28
    background: SettingsSelectLook {
        id: look
        title: picker.displayText
        SettingsFocusRing {
            visible: picker.visualFocus
            frameRadius: 8
        }
    }
    contentItem: Item {}
    indicator: Item {}
}
