import QtQuick
import QtQuick.Layouts
import Vimsel.Kit
import Vimsel.SettingsUi

// The Account page: the sign-in card and the privacy line signed out; the
// refresh line and "This account" signed in.
SettingsPage {
    id: page
    required property AccountPageModel model
    title: "Account."
    lede: model.lede

    trailing: [
        Text {
            objectName: "refreshLine"
            visible: page.model.signedIn && text.length > 0
            Layout.alignment: Qt.AlignVCenter
            text: page.model.refreshLine
            textFormat: Text.PlainText
            color: WindowPalette.muted
            font.pixelSize: 11
        },
        SettingsButton {
            objectName: "refresh"
            visible: page.model.signedIn
            small: true
            text: "Refresh"
            onClicked: page.model.refresh()
        }
    ]

    SettingsGroup {
        objectName: "signInCard"
        visible: !page.model.signedIn
        SettingsBlock {
            Text {
                text: "Sign in to Vimsel."
                textFormat: Text.PlainText
                color: WindowPalette.text
                font.family: SettingsKit.brandFamily
                font.pixelSize: 18
                font.weight: Font.Black
            }
            RowLayout {
                spacing: 8
                BrandProminentButton {
                    objectName: "browserSignIn"
                    text: "Sign in in your browser"
                    onClicked: page.model.startBrowserSignIn(false)
                }
                SettingsButton {
                    objectName: "createAccount"
                    text: "Create account"
                    onClicked: page.model.startBrowserSignIn(true)
                }
            }
            Rectangle {
                objectName: "browserStatus"
                visible: page.model.browserSignIn.length > 0
                readonly property string tone: page.model.browserSignInProblem ? "peach" : "sky"
                Layout.fillWidth: true
                implicitHeight: statusLine.implicitHeight + 18
                radius: 10
                color: SettingsKit.toneFill(tone)
                RowLayout {
                    id: statusLine
                    x: 12
                    y: 9
                    width: parent.width - 24
                    spacing: 8
                    StrokeSymbol {
                        Layout.alignment: Qt.AlignTop
                        Layout.topMargin: 2
                        implicitWidth: 11
                        implicitHeight: 11
                        name: page.model.browserSignInProblem ? "exclamationmark.triangle" : "arrow.up.right"
                        color: SettingsKit.toneText(parent.parent.tone)
                    }
                    Text {
                        objectName: "browserStatusText"
                        Layout.fillWidth: true
                        text: page.model.browserSignIn
                        textFormat: Text.PlainText
                        wrapMode: Text.Wrap
                        color: SettingsKit.toneText(parent.parent.tone)
                        font.pixelSize: 13
                    }
                }
            }
            Text {
                Layout.topMargin: 2
                text: "Have an account already? Get a code by email."
                textFormat: Text.PlainText
                color: WindowPalette.muted
                font.pixelSize: 12
            }
            Loader {
                objectName: "codeSignInForm"
                Layout.fillWidth: true
                active: page.model.codeSignInForm.toString().length > 0
                source: page.model.codeSignInForm
            }
        }
    }

    Rectangle {
        objectName: "privacyLine"
        visible: !page.model.signedIn
        Layout.fillWidth: true
        implicitHeight: privacy.implicitHeight + 20
        radius: 10
        color: SettingsKit.toneFill("mint")
        RowLayout {
            id: privacy
            x: 14
            y: 10
            width: parent.width - 28
            spacing: 8
            StrokeSymbol {
                implicitWidth: 12
                implicitHeight: 12
                name: "checkmark.shield"
                color: SettingsKit.toneText("mint")
            }
            Text {
                Layout.fillWidth: true
                text: "Recordings and your library always stay on this computer."
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                color: Qt.rgba(47 / 255, 90 / 255, 66 / 255, 1)
                font.pixelSize: 13
                font.weight: Font.Medium
            }
        }
    }

    SettingsGroup {
        objectName: "thisAccount"
        visible: page.model.signedIn
        title: "This account"
        SettingsRow {
            leading: SettingsRowText {
                label: "Sign out"
                detail: "Recordings and your library stay on this computer."
            }
            SettingsButton {
                objectName: "signOut"
                small: true
                text: "Sign out"
                onClicked: page.model.signOut()
            }
        }
        SettingsRow {
            leading: SettingsRowText {
                objectName: "deleteRow"
                label: "Delete my account and data"
                detail: page.model.deleteDetail
                warning: page.model.deleteError.length > 0
            }
            SettingsButton {
                objectName: "delete"
                small: true
                text: page.model.deleteButton
                onClicked: page.model.confirmDelete = true
            }
        }
    }

    SettingsConfirm {
        objectName: "deleteSheet"
        visible: page.model.confirmDelete
        title: "Delete your Vimsel account?"
        message: "Your account, usage history and sign-ins are deleted from Vimsel's servers. Recordings and notes on this computer are not affected."
        confirm: "Delete account and all data"
        cancel: "Keep my account"
        onClosed: page.model.confirmDelete = false
        onConfirmed: page.model.deleteAccount()
    }
}
