import QtQuick
import QtQuick.Layouts
import Vimsel.Kit
import Vimsel.Results
import Vimsel.SettingsUi

// One connected app: what jobs can do in it, its accounts with their
// status, and the form for one more account.
Item {
    id: row
    required property var modelData
    required property int index
    required property ConnectorsPageModel model
    objectName: "connectedApp." + modelData.slug
    implicitHeight: column.implicitHeight + 24

    SettingsHairline { visible: row.index > 0 }
    ColumnLayout {
        id: column
        x: 14
        y: 12
        width: parent.width - 28
        spacing: 8
        RowLayout {
            Layout.fillWidth: true
            spacing: 10
            AppLogo {
                Layout.alignment: Qt.AlignTop
                implicitWidth: 28
                implicitHeight: 28
            }
            ColumnLayout {
                Layout.fillWidth: true
                spacing: 2
                Text {
                    text: row.modelData.title
                    textFormat: Text.PlainText
                    color: WindowPalette.text
                    font.pixelSize: 13
                    font.weight: Font.DemiBold
                }
                Text {
                    Layout.fillWidth: true
                    text: row.modelData.capabilities
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    maximumLineCount: 2
                    elide: Text.ElideRight
                    color: WindowPalette.muted
                    font.pixelSize: 12
                }
            }
        }
        Repeater {
            model: row.modelData.accounts
            RowLayout {
                id: account
                required property var modelData
                Layout.fillWidth: true
                Layout.leftMargin: 38
                spacing: 10
                ColumnLayout {
                    spacing: 1
                    Text {
                        text: account.modelData.label
                        textFormat: Text.PlainText
                        color: WindowPalette.text
                        font.pixelSize: 13
                    }
                    Text {
                        visible: account.modelData.since.length > 0
                        text: account.modelData.since
                        textFormat: Text.PlainText
                        color: WindowPalette.muted
                        font.pixelSize: 11
                    }
                }
                Item { Layout.fillWidth: true }
                SettingsPill {
                    text: account.modelData.status
                    tone: account.modelData.active ? "mint" : "accent"
                }
                BrandProminentButton {
                    visible: account.modelData.reconnect
                    text: row.modelData.busy ? "Waiting for sign-in…" : "Reconnect"
                    enabled: !row.modelData.busy
                    onClicked: row.model.reconnectAccount(account.modelData.id)
                }
                SettingsIconButton {
                    symbol: "xmark"
                    help: account.modelData.disconnectHelp
                    onClicked: row.model.disconnectAccount(account.modelData.id)
                }
            }
        }
        RowLayout {
            visible: row.model.signedIn && row.modelData.adding
            Layout.leftMargin: 38
            spacing: 8
            SettingsField {
                objectName: "alias"
                Layout.maximumWidth: 180
                placeholder: "Name it, e.g. Work"
                prompt: "Name it, like Work"
                Accessible.name: row.modelData.aliasLabel
                text: row.model.appAlias(row.modelData.slug)
                onEdited: text => row.model.setAppAlias(row.modelData.slug, text)
            }
            SettingsButton {
                objectName: "add"
                small: true
                text: row.modelData.busy ? "Waiting for sign-in…" : "Add"
                enabled: !row.modelData.busy && row.model.entries >= 0
                         && row.model.appAlias(row.modelData.slug).trim().length > 0
                onClicked: row.model.addConnectedAccount(row.modelData.slug)
            }
            SettingsButton {
                small: true
                text: "Cancel"
                onClicked: row.model.cancelAddAccount()
            }
        }
        SettingsLinkButton {
            objectName: "addAnother"
            visible: row.model.signedIn && !row.modelData.adding
            Layout.leftMargin: 38
            text: "+ " + row.modelData.addLabel
            enabled: !row.modelData.busy
            onClicked: row.model.openAddAccount(row.modelData.slug)
        }
    }
}
