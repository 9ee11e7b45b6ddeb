import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Vimsel.Kit
import Vimsel.SettingsUi

// The saved connectors, each with its switch, badge, detail and removal.
SettingsGroup {
    id: view
    required property ConnectorsPageModel model
    title: model.connectedTitle

    SettingsEmpty {
        visible: view.model.connectors.length === 0
        Layout.fillWidth: true
        title: "No connectors yet."
        text: "Add one from MCP servers or On this computer. Apps from Vimsel Cloud are under Apps."
    }
    Repeater {
        model: view.model.connectors
        Item {
            id: row
            required property var modelData
            required property int index
            objectName: "connector" + index
            Layout.fillWidth: true
            implicitHeight: Math.max(48, line.implicitHeight + 16)
            SettingsHairline { visible: row.index > 0 }
            RowLayout {
                id: line
                anchors.fill: parent
                anchors.leftMargin: 14
                anchors.rightMargin: 10
                spacing: 12
                SettingsSwitch {
                    objectName: "switch"
                    on: row.modelData.enabled
                    label: row.modelData.name
                    onToggled: value => view.model.setConnectorEnabled(row.modelData.id, value)
                }
                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: 2
                    RowLayout {
                        spacing: 6
                        Text {
                            text: row.modelData.title
                            textFormat: Text.PlainText
                            color: WindowPalette.text
                            font.pixelSize: 13
                            font.weight: Font.DemiBold
                        }
                        SettingsBadge {
                            visible: row.modelData.badge.length > 0
                            text: row.modelData.badge
                            tone: "grey"
                            small: true
                        }
                    }
                    Text {
                        Layout.fillWidth: true
                        text: row.modelData.detail
                        textFormat: Text.PlainText
                        elide: Text.ElideMiddle
                        color: WindowPalette.muted
                        font.family: "monospace"
                        font.pixelSize: 12
                    }
                    Text {
                        Layout.fillWidth: true
                        visible: row.modelData.problem.length > 0
                        text: row.modelData.problem
                        textFormat: Text.PlainText
                        wrapMode: Text.Wrap
                        color: WindowPalette.yellowInkDark
                        font.pixelSize: 12
                    }
                }
                StrokeSymbol {
                    visible: row.modelData.credentials
                    implicitWidth: 12
                    implicitHeight: 12
                    name: "checkmark.shield"
                    color: WindowPalette.muted
                    Accessible.name: "Credentials saved in the keyring"
                    HoverHandler { id: keyHover }
                    ToolTip.visible: keyHover.hovered
                    ToolTip.text: "Credentials saved in the keyring"
                }
                SettingsIconButton {
                    symbol: "trash"
                    help: row.modelData.disconnectHelp
                    onClicked: view.model.removeConnector(row.modelData.id)
                }
            }
        }
    }
}
