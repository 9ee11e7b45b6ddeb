import QtQuick
import QtQuick.Layouts

// Buttons at the right edge, an optional leading view at the left.
RowLayout {
    id: actions
    property Component leading: null
    default property alias content: buttons.data
    Layout.fillWidth: true
    spacing: 8
    Loader {
        active: actions.leading !== null
        visible: active
        sourceComponent: actions.leading
    }
    Item { Layout.fillWidth: true }
    RowLayout {
        id: buttons
        spacing: 8
    }
}
