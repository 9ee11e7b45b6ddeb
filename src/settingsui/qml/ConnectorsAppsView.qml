import QtQuick
import QtQuick.Layouts
import Vimsel.Kit
import Vimsel.Results
import Vimsel.SettingsUi

// Apps connected through the account: what jobs may change, the connected
// apps with their accounts, and the catalog to connect more.
ColumnLayout {
    id: view
    required property ConnectorsPageModel model
    spacing: 14

    SettingsGroup {
        visible: view.model.signedIn
        SettingsRow {
            leading: ColumnLayout {
                spacing: 2
                Layout.fillWidth: true
                Text {
                    Layout.fillWidth: true
                    text: "Let jobs change things in connected apps (send, create, delete)"
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    color: WindowPalette.text
                    font.pixelSize: 13
                    font.weight: Font.Medium
                }
                Text {
                    Layout.fillWidth: true
                    text: "Off, jobs can only read from your apps, whatever a job tries. On, a job can send, create or delete on its own, so turn it on only for apps and tasks you trust."
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    color: WindowPalette.muted
                    font.pixelSize: 12
                }
            }
            SettingsSwitch {
                objectName: "writes"
                label: "Let jobs change things in connected apps"
                on: view.model.appsWrites
                onToggled: value => view.model.setWrites(value)
            }
        }
    }
    SettingsEmpty {
        visible: !view.model.signedIn && view.model.connectedApps.length === 0
        Layout.fillWidth: true
        title: "Sign in to connect apps."
        text: "Apps connect through your Vimsel account; sign in from the sidebar."
    }
    SettingsGroup {
        visible: view.model.connectedApps.length > 0 || (!view.model.signedIn && view.model.appsProblem.length > 0)
        title: view.model.signedIn ? "Connected apps" : ""
        Repeater {
            model: view.model.connectedApps
            ConnectedAppRow {
                Layout.fillWidth: true
                model: view.model
            }
        }
        SettingsWarning {
            visible: !view.model.signedIn && view.model.appsProblem.length > 0
            Layout.fillWidth: true
            Layout.margins: 14
            text: view.model.appsProblem
        }
    }
    SettingsGroup {
        visible: view.model.signedIn
        title: "Connect an app"
        note: "Sign-in opens in your browser. The app's credentials stay with Vimsel Cloud's connection service, never on this computer. Background jobs use connected apps; Talk reads the screen as before."
        SettingsBlock {
            Layout.fillWidth: true
            SettingsField {
                objectName: "appSearch"
                Layout.fillWidth: true
                placeholder: "Search apps"
                prompt: "Search apps"
                Accessible.name: "Search connected-apps catalog"
                text: view.model.appSearch
                onEdited: text => view.model.appSearch = text
            }
        }
        SettingsRow {
            visible: view.model.appsLoading
            leading: SettingsRowText { label: "Loading the apps…" }
        }
        Repeater {
            model: view.model.catalogApps
            Item {
                id: app
                required property var modelData
                objectName: "app." + modelData.slug
                Layout.fillWidth: true
                implicitHeight: Math.max(48, appLine.implicitHeight + 16)
                SettingsHairline {}
                RowLayout {
                    id: appLine
                    anchors.fill: parent
                    anchors.leftMargin: 14
                    anchors.rightMargin: 14
                    spacing: 10
                    AppLogo {
                        implicitWidth: 22
                        implicitHeight: 22
                    }
                    ColumnLayout {
                        Layout.fillWidth: true
                        spacing: 1
                        Text {
                            text: app.modelData.name
                            textFormat: Text.PlainText
                            color: WindowPalette.text
                            font.pixelSize: 13
                            font.weight: Font.Medium
                        }
                        Text {
                            visible: app.modelData.detail.length > 0
                            Layout.fillWidth: true
                            text: app.modelData.detail
                            textFormat: Text.PlainText
                            elide: Text.ElideRight
                            color: WindowPalette.muted
                            font.pixelSize: 12
                        }
                    }
                    SettingsButton {
                        objectName: "connect"
                        small: true
                        text: app.modelData.busy ? "Waiting for sign-in…" : "Connect"
                        enabled: !app.modelData.busy
                        onClicked: view.model.connectApp(app.modelData.slug)
                    }
                }
            }
        }
        SettingsWarning {
            visible: view.model.appsProblem.length > 0
            Layout.fillWidth: true
            Layout.margins: 14
            text: view.model.appsProblem
        }
    }
}
