import QtQuick
import QtQuick.Layouts
import Vimsel.Kit
import Vimsel.Results

// A card's action row: the buttons its look chose, at the right edge, in a
// positioner: a Qt 6.4 layout moved before its polish reads freed delegates.
NotchCardActions {
    id: row
    property ResultCardLook look
    Row {
        spacing: 8
        Repeater {
            model: row.look ? row.look.buttons : []
            NotchButton {
                required property var modelData
                objectName: "button:" + modelData.title
                kind: modelData.kind
                text: modelData.title
                onClicked: row.look.act(modelData.action)
            }
        }
    }
}
