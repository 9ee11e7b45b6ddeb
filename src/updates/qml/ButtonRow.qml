import QtQuick
import QtQuick.Layouts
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
        UpdateButton {
            required property var modelData
            objectName: modelData.action
            label: modelData.label
            brand: modelData.style === "brand"
            onClicked: row.model.act(modelData.action)
        }
    }
}
