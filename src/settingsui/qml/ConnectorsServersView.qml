import QtQuick
import QtQuick.Layouts
import Vimsel.Kit
import Vimsel.SettingsUi

// Remote MCP servers: the catalog by category, searchable, and any HTTPS
// server by its address.
ColumnLayout {
    id: view
    required property ConnectorsPageModel model
    spacing: 14

    Rectangle {
        Layout.fillWidth: true
        implicitHeight: 28
        radius: 8
        color: WindowPalette.card
        border.width: 1
        border.color: WindowPalette.lineStrong
        Accessible.name: "Search connector catalog"
        RowLayout {
            anchors.fill: parent
            anchors.leftMargin: 10
            anchors.rightMargin: 10
            spacing: 6
            StrokeSymbol {
                implicitWidth: 11
                implicitHeight: 11
                name: "magnifyingglass"
                color: WindowPalette.muted
            }
            SettingsInlineField {
                objectName: "search"
                Layout.fillWidth: true
                placeholder: "Search connectors"
                font.pixelSize: 12
                text: view.model.search
                onEdited: text => view.model.search = text
            }
        }
    }
    Text {
        Layout.fillWidth: true
        text: "Browser sign-in happens on the provider's site. Tokens and OAuth credentials stay in your keyring. Each account gets its own credential entry and tool namespace."
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        color: WindowPalette.muted
        font.pixelSize: 11
    }
    SettingsWarning {
        objectName: "problem"
        visible: view.model.problem.length > 0
        Layout.fillWidth: true
        text: view.model.problem
    }
    Repeater {
        model: view.model.catalogGroups
        SettingsGroup {
            id: group
            required property var modelData
            title: modelData.title
            Repeater {
                model: group.modelData.rows
                CatalogServerRow {
                    Layout.fillWidth: true
                    model: view.model
                }
            }
        }
    }
    SettingsGroup {
        title: "Add your own (any MCP server)"
        note: "Only HTTPS endpoints are accepted. Optional access tokens are stored in your keyring, never in settings. Up to 16 accounts are used by Talk, jobs and routines."
        ColumnLayout {
            Layout.fillWidth: true
            Layout.margins: 14
            spacing: 8
            RowLayout {
                Layout.fillWidth: true
                spacing: 8
                SettingsField {
                    objectName: "serverName"
                    Layout.fillWidth: true
                    placeholder: "Name"
                    prompt: "Name, like Notion"
                    text: view.model.name
                    onEdited: text => view.model.name = text
                }
                SettingsField {
                    objectName: "serverLabel"
                    Layout.preferredWidth: 170
                    placeholder: "Account label"
                    prompt: "Work, Personal or your own"
                    text: view.model.label
                    onEdited: text => view.model.label = text
                }
            }
            SettingsField {
                objectName: "serverURL"
                Layout.fillWidth: true
                placeholder: "MCP server URL"
                prompt: "MCP server URL (https://…)"
                text: view.model.url
                onEdited: text => view.model.url = text
            }
            SettingsField {
                objectName: "serverToken"
                Layout.fillWidth: true
                placeholder: "Access token (optional)"
                secure: true
                sensitive: true
                text: view.model.token
                onEdited: text => view.model.token = text
            }
            RowLayout {
                Layout.fillWidth: true
                Item { Layout.fillWidth: true }
                SettingsButton {
                    objectName: "addServer"
                    small: true
                    text: "Add connector"
                    enabled: view.model.canAddServer
                    onClicked: view.model.addServer()
                }
            }
        }
    }
}
