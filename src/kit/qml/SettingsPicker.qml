import QtQuick
import QtQuick.Controls.Basic
import Vimsel.Kit

// A menu picker: `options` are {value, title}; the closed picker shows the
// title of the option equal to `selection`; choosing one asks for its value
// through `picked`. `label` is its accessible name. Its pop-up is as wide
// as its longest entry, up to the window, and stays inside the window.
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
    popup.width: SettingsKit.popupWidth(picker.options, picker.font, picker.width,
                                        picker.Window.window ? picker.Window.window.width : picker.width)
    popup.leftMargin: SettingsKit.popupMargin()
    popup.rightMargin: SettingsKit.popupMargin()
    delegate: ItemDelegate {
        required property var modelData
        required property int index
        objectName: "entry"
        width: ListView.view ? ListView.view.width : implicitWidth
        leftPadding: SettingsKit.popupEntryPadding()
        rightPadding: SettingsKit.popupEntryPadding()
        text: modelData.title
        font.weight: picker.currentIndex === index ? Font.DemiBold : Font.Normal
        highlighted: picker.highlightedIndex === index
        hoverEnabled: picker.hoverEnabled
    }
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
