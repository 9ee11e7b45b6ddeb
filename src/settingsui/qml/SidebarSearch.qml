import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Vimsel.Kit
import Vimsel.SettingsUi

// "Search settings": Return goes to the first page found; the clear button
// shows while there is any text.
Rectangle {
    id: search
    required property SettingsSidebarModel model
    implicitHeight: 28
    radius: 8
    color: WindowPalette.card
    border.width: 1
    border.color: WindowPalette.selected

    RowLayout {
        anchors.fill: parent
        anchors.leftMargin: 8
        anchors.rightMargin: 8
        spacing: 6
        StrokeSymbol {
            implicitWidth: 11
            implicitHeight: 11
            name: "magnifyingglass"
            color: WindowPalette.muted
        }
        LineField {
            id: field
            objectName: "search"
            Layout.fillWidth: true
            placeholder: "Search settings"
            color: WindowPalette.text
            font.pixelSize: 12
            text: search.model.query
            maximumLength: search.model.maximumQueryLength
            focus: true
            onEdited: text => search.model.query = text
            onAccepted: search.model.submit()
        }
        AbstractButton {
            id: clear
            objectName: "clear"
            visible: search.model.clearable
            implicitWidth: 14
            implicitHeight: 14
            activeFocusOnTab: true
            Accessible.name: "Clear search"
            Keys.onReturnPressed: clear.clicked()
            onClicked: search.model.clear()
            background: Item {
                SettingsFocusRing { visible: clear.visualFocus }
            }
            contentItem: StrokeSymbol {
                name: "xmark.circle.fill"
                color: WindowPalette.dot
            }
        }
    }
}
