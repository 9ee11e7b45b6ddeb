import QtQuick
import QtQuick.Layouts
import Vimsel.Kit

// A segmented picker: `options` is a list of { value, title }.
Rectangle {
    id: picker
    property var options: []
    property var selection
    signal picked(var value)

    implicitWidth: row.implicitWidth + 4
    implicitHeight: row.implicitHeight + 4
    radius: 9
    color: NotchKit.cardFill
    border.color: NotchKit.edge
    border.width: 1

    RowLayout {
        id: row
        anchors.centerIn: parent
        spacing: 2
        Repeater {
            model: picker.options
            Rectangle {
                required property var modelData
                objectName: picker.objectName + ":" + modelData.value
                readonly property bool selected: modelData.value === picker.selection
                implicitWidth: title.implicitWidth + 24
                implicitHeight: 26
                radius: 7
                color: selected ? NotchKit.edge : "transparent"
                Accessible.role: Accessible.Button
                Accessible.name: modelData.title
                Accessible.checked: selected
                Accessible.onPressAction: {
                    picker.selection = modelData.value
                    picker.picked(modelData.value)
                }
                Text {
                    id: title
                    anchors.centerIn: parent
                    text: parent.modelData.title
                    textFormat: Text.PlainText
                    color: parent.selected ? NotchKit.white : NotchKit.softText
                    font.pixelSize: 12
                    font.weight: parent.selected ? Font.DemiBold : Font.Medium
                }
                MouseArea {
                    anchors.fill: parent
                    onClicked: {
                        picker.selection = parent.modelData.value
                        picker.picked(parent.modelData.value)
                    }
                }
            }
        }
    }
}
