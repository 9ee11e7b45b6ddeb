import QtQuick
import QtQuick.Layouts
import Vimsel.Kit

// A row's label, and its detail or warning under it when there is one.
ColumnLayout {
    id: rowText
    property string label
    property string detail
    property bool warning: false
    Layout.fillWidth: true
    spacing: 2

    Text {
        objectName: "label"
        Layout.fillWidth: true
        text: rowText.label
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        color: WindowPalette.text
        font.pixelSize: 13
        font.weight: Font.Medium
    }
    SettingsWarning {
        objectName: "warning"
        visible: rowText.warning && SettingsKit.showsDetail(rowText.detail)
        Layout.fillWidth: true
        text: rowText.detail
    }
    Text {
        objectName: "detail"
        visible: !rowText.warning && SettingsKit.showsDetail(rowText.detail)
        Layout.fillWidth: true
        text: rowText.detail
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        color: WindowPalette.muted
        font.pixelSize: 12
    }
}
