import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Vimsel.Kit
import Vimsel.SettingsUi

// One catalog server: its letter, name, accounts and how to sign in, with
// the label of the next account and Connect.
Item {
    id: row
    required property var modelData
    required property int index
    required property ConnectorsPageModel model
    objectName: "server." + modelData.name
    implicitHeight: column.implicitHeight + 24

    component Caption: Text {
        textFormat: Text.PlainText
        color: WindowPalette.text
        font.pixelSize: 11
        font.weight: Font.DemiBold
    }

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
            Rectangle {
                Layout.alignment: Qt.AlignTop
                implicitWidth: 24
                implicitHeight: 24
                radius: 6
                color: WindowPalette.text
                Text {
                    anchors.centerIn: parent
                    text: row.modelData.initial
                    textFormat: Text.PlainText
                    color: "white"
                    font.pixelSize: 12
                    font.bold: true
                }
            }
            ColumnLayout {
                Layout.fillWidth: true
                Layout.alignment: Qt.AlignTop
                spacing: 2
                RowLayout {
                    spacing: 6
                    Text {
                        objectName: "name"
                        text: row.modelData.name
                        textFormat: Text.PlainText
                        color: WindowPalette.text
                        font.pixelSize: 13
                        font.weight: Font.DemiBold
                    }
                    SettingsBadge {
                        objectName: "accounts"
                        visible: row.modelData.badge.length > 0
                        text: row.modelData.badge
                        tone: "mint"
                        small: true
                    }
                }
                Text {
                    objectName: "description"
                    visible: text.length > 0
                    Layout.fillWidth: true
                    text: row.modelData.description
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    color: WindowPalette.muted
                    font.pixelSize: 12
                }
                Text {
                    visible: row.modelData.hubHowTo.length > 0
                    Layout.fillWidth: true
                    text: row.modelData.hubHowTo
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    color: WindowPalette.muted
                    font.pixelSize: 12
                }
            }
            SettingsButton {
                visible: row.modelData.kind === "generatedURL"
                Layout.alignment: Qt.AlignTop
                small: true
                text: "Open setup"
                onClicked: row.model.openSetup(row.modelData.name)
            }
        }
        ColumnLayout {
            objectName: "client"
            visible: row.modelData.kind === "browserClient"
            Layout.fillWidth: true
            Layout.leftMargin: 34
            spacing: 6
            Text {
                Layout.fillWidth: true
                text: row.modelData.hint + ". Register this redirect address:"
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                color: WindowPalette.muted
                font.pixelSize: 12
            }
            TextEdit {
                text: row.model.redirectAddress
                readOnly: true
                selectByMouse: true
                textFormat: TextEdit.PlainText
                color: WindowPalette.text
                font.family: "monospace"
                font.pixelSize: 12
            }
            RowLayout {
                Layout.fillWidth: true
                spacing: 8
                ColumnLayout {
                    Layout.fillWidth: true
                    Layout.alignment: Qt.AlignTop
                    spacing: 4
                    Caption { text: "OAuth client ID" }
                    SettingsField {
                        objectName: "clientID"
                        Layout.fillWidth: true
                        placeholder: "OAuth client ID"
                        text: row.modelData.clientID
                        onEdited: text => row.model.setClientID(row.modelData.name, text)
                    }
                }
                ColumnLayout {
                    Layout.fillWidth: true
                    Layout.alignment: Qt.AlignTop
                    spacing: 4
                    Caption { text: "OAuth client secret" }
                    SettingsField {
                        objectName: "clientSecret"
                        Layout.fillWidth: true
                        placeholder: "OAuth client secret"
                        prompt: "Kept in your keyring"
                        secure: true
                        sensitive: true
                        text: row.modelData.clientSecret
                        onEdited: text => row.model.setClientSecret(row.modelData.name, text)
                    }
                }
            }
        }
        Text {
            visible: row.modelData.kind === "generatedURL"
            Layout.fillWidth: true
            Layout.leftMargin: 34
            text: row.modelData.instructions
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            color: WindowPalette.muted
            font.pixelSize: 12
        }
        RowLayout {
            visible: row.modelData.hasUrl
            Layout.fillWidth: true
            Layout.leftMargin: 34
            spacing: 8
            ColumnLayout {
                visible: row.modelData.kind === "token"
                Layout.fillWidth: true
                Layout.alignment: Qt.AlignBottom
                spacing: 4
                Caption { text: "Access token" }
                SettingsField {
                    objectName: "token"
                    Layout.fillWidth: true
                    placeholder: "Access token"
                    prompt: "Paste the token"
                    secure: true
                    sensitive: true
                    text: row.modelData.token
                    onEdited: text => row.model.setCatalogToken(row.modelData.name, text)
                }
            }
            ColumnLayout {
                Layout.maximumWidth: 150
                Layout.alignment: Qt.AlignBottom
                spacing: 4
                Caption { text: "Account label" }
                SettingsField {
                    objectName: "label"
                    Layout.fillWidth: true
                    implicitWidth: 150
                    placeholder: "Account label"
                    Accessible.name: row.modelData.labelFieldName
                    text: row.modelData.label
                    onEdited: text => row.model.setCatalogLabel(row.modelData.name, text)
                }
            }
            Item { Layout.fillWidth: row.modelData.kind !== "token" }
            BusyIndicator {
                visible: row.modelData.connecting
                running: visible
                Layout.alignment: Qt.AlignBottom
                implicitWidth: 20
                implicitHeight: 20
                Accessible.name: row.modelData.connectingLabel
            }
            SettingsButton {
                objectName: "connect"
                visible: !row.modelData.connecting
                Layout.alignment: Qt.AlignBottom
                small: true
                text: row.modelData.button
                enabled: row.model.entries >= 0 && !row.model.isBlocked(row.modelData.name)
                onClicked: row.model.connectCatalogApp(row.modelData.name)
            }
        }
        Text {
            objectName: "clientNote"
            visible: row.model.entries >= 0 && row.model.showsClientNote(row.modelData.name)
            Layout.leftMargin: 34
            text: "Connect turns on once both fields are filled."
            textFormat: Text.PlainText
            color: WindowPalette.muted
            font.pixelSize: 11
        }
    }
}
