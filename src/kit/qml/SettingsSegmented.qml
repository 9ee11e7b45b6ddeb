import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Vimsel.Kit

// A segmented choice: one plain button per option ({value, title, badge})
// on a sunken track. A segment is selected when its value equals
// `selection`; a click asks for its value through `picked`, even when it is
// already selected.
Rectangle {
    id: control
    property var options: []
    property var selection
    property bool compact: false
    signal picked(var value)
    implicitWidth: segments.implicitWidth + 4
    implicitHeight: segments.implicitHeight + 4
    radius: 9
    color: WindowPalette.sunken
    border.width: 1
    border.color: WindowPalette.line

    RowLayout {
        id: segments
        anchors.centerIn: parent
        spacing: 2
        Repeater {
            model: control.options
            AbstractButton {
                id: segment
                required property var modelData
                required property int index
                readonly property bool selected: SettingsKit.segmentSelected(modelData.value, control.selection)
                readonly property bool badged: (modelData.badge || "").length > 0
                objectName: "segment" + index
                implicitWidth: label.implicitWidth + 2 * SettingsKit.segmentPadding(control.compact)
                implicitHeight: 26
                activeFocusOnTab: true
                Accessible.name: modelData.title
                Accessible.selected: selected
                Keys.onReturnPressed: segment.clicked()
                onClicked: control.picked(modelData.value)

                background: Item {
                    // The selected segment's shadow: primary text at 12 %, 1 point down.
                    Rectangle {
                        visible: segment.selected
                        width: parent.width
                        height: parent.height
                        y: 1
                        radius: 7
                        color: Qt.rgba(WindowPalette.text.r, WindowPalette.text.g, WindowPalette.text.b, 0.12)
                    }
                    Rectangle {
                        objectName: "fill"
                        anchors.fill: parent
                        radius: 7
                        color: segment.selected ? WindowPalette.card : "transparent"
                    }
                    SettingsFocusRing {
                        visible: segment.visualFocus
                        frameRadius: 7
                    }
                }
                contentItem: Item {
                    RowLayout {
                        id: label
                        anchors.centerIn: parent
                        spacing: 5
                        Text {
                            text: segment.modelData.title
                            textFormat: Text.PlainText
                            color: SettingsKit.segmentTitleColor(segment.selected, segment.badged)
                            font.pixelSize: 12
                            font.weight: segment.selected ? Font.DemiBold : Font.Medium
                        }
                        SettingsBadge {
                            visible: segment.badged
                            text: segment.modelData.badge || ""
                            tone: "grey"
                            small: true
                        }
                    }
                }
            }
        }
    }
}
