import QtQuick
import QtQuick.Layouts
import Vimsel.Kit
import Vimsel.Updates

// The moment's buttons at the right edge, 8 points apart.
RowLayout {
    id: row
    required property UpdateWindowModel model
    spacing: 8

    Item {
        Layout.fillWidth: true
    }
    Repeater {
        model: row.model.buttons
        Loader {
            required property var modelData
            objectName: modelData.action
            sourceComponent: modelData.style === "brand" ? brand : secondary
        }
    }
    Component {
        id: brand
        BrandProminentButton {
            text: parent.modelData.label
            onClicked: row.model.act(parent.modelData.action)
        }
    }
    Component {
        id: secondary
        SettingsButton {
            text: parent.modelData.label
            small: true
            onClicked: row.model.act(parent.modelData.action)
        }
    }
}
