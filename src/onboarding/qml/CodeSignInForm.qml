import QtQuick
import QtQuick.Layouts
import Vimsel.Kit
import Vimsel.Onboarding

// Sign-in with an e-mailed code: the address asks for a code, the code
// signs in; the line under them says how it went. The welcome page shows
// it in the primary look, the Account page in the secondary one.
ColumnLayout {
    id: form
    property bool primary: false
    readonly property CodeSignInModel model: signIn
    spacing: 10

    CodeSignInModel {
        id: signIn
    }

    // The e-mail block.
    RowLayout {
        objectName: "emailBlock"
        visible: !signIn.awaitingCode
        spacing: 8
        ColumnLayout {
            Layout.preferredWidth: 250
            Layout.alignment: Qt.AlignBottom
            spacing: 6
            Text {
                text: "Email"
                textFormat: Text.PlainText
                font.pixelSize: 12
                font.weight: Font.DemiBold
                color: WelcomeLook.secondaryText
            }
            WelcomeField {
                id: emailField
                objectName: "emailField"
                Layout.fillWidth: true
                fieldHeight: 32
                text: signIn.email
                placeholder: "Email"
                inputMethodHints: Qt.ImhEmailCharactersOnly | Qt.ImhNoAutoUppercase
                Accessible.name: "Email"
                onEdited: text => signIn.email = text
                onAccepted: signIn.returnInEmail()
            }
        }
        WorkingButton {
            objectName: "sending"
            Layout.alignment: Qt.AlignBottom
            visible: signIn.busy
            text: "Sending…"
        }
        WelcomeButton {
            objectName: "sendCode"
            Layout.alignment: Qt.AlignBottom
            visible: !signIn.busy
            text: "Send code"
            primary: form.primary
            enabled: signIn.canSend
            onClicked: signIn.sendCode()
        }
    }

    // The code block.
    // The address is the user's own typing: plain text in its own run.
    Row {
        objectName: "codeHeading"
        visible: signIn.awaitingCode
        Text {
            text: "Enter the 6-digit code sent to "
            textFormat: Text.PlainText
            font.pixelSize: 13
            color: WelcomeLook.secondaryText
        }
        Text {
            objectName: "codeAddress"
            text: signIn.codeHeading
            textFormat: Text.PlainText
            font.pixelSize: 13
            font.weight: Font.DemiBold
            color: WelcomeLook.ink
        }
        Text {
            text: "."
            textFormat: Text.PlainText
            font.pixelSize: 13
            color: WelcomeLook.secondaryText
        }
    }
    RowLayout {
        objectName: "codeBlock"
        visible: signIn.awaitingCode
        Layout.fillWidth: true
        spacing: 8
        ColumnLayout {
            Layout.preferredWidth: 120
            Layout.alignment: Qt.AlignBottom
            spacing: 6
            Text {
                text: "Code"
                textFormat: Text.PlainText
                font.pixelSize: 12
                font.weight: Font.DemiBold
                color: WelcomeLook.secondaryText
            }
            WelcomeField {
                id: codeField
                objectName: "codeField"
                Layout.fillWidth: true
                fieldHeight: 32
                invalid: signIn.statusKind === "problem"
                text: signIn.code
                Component.onCompleted: {
                    input.font.weight = Font.DemiBold
                    input.font.letterSpacing = 1.56
                }
                Accessible.name: "Code"
                accessibleName: "Code"
                onEdited: text => signIn.code = text
                onAccepted: signIn.returnInCode()
            }
        }
        WorkingButton {
            objectName: "checking"
            Layout.alignment: Qt.AlignBottom
            visible: signIn.busy
            text: "Checking…"
        }
        WelcomeButton {
            objectName: "verify"
            Layout.alignment: Qt.AlignBottom
            visible: !signIn.busy
            text: "Sign in"
            primary: form.primary
            enabled: signIn.canVerify
            onClicked: signIn.verify()
        }
        Item {
            Layout.fillWidth: true
            Layout.minimumWidth: 8
        }
        WelcomeLink {
            objectName: "differentEmail"
            Layout.preferredHeight: 32
            Layout.alignment: Qt.AlignBottom
            verticalAlignment: Text.AlignVCenter
            text: "Use a different email"
            size: 12
            onClicked: signIn.useDifferentEmail()
        }
    }

    // The line under the blocks.
    WelcomeNotice {
        objectName: "problem"
        visible: signIn.statusKind === "problem"
        Layout.fillWidth: true
        lead: signIn.problem
        compact: true
        WelcomeLink {
            objectName: "newCode"
            visible: signIn.offersNewCode
            enabled: !signIn.busy
            opacity: enabled ? 1 : 0.45
            text: "Send a new code"
            size: 12
            color: WelcomeLook.warningText
            onClicked: signIn.sendCode()
        }
    }
    Row {
        objectName: "inbox"
        visible: signIn.statusKind === "inbox"
        spacing: 6
        StrokeSymbol {
            anchors.verticalCenter: parent.verticalCenter
            implicitWidth: 10
            implicitHeight: 10
            name: "checkmark"
            color: WelcomeLook.doneGreen
            pointSize: 10
        }
        Text {
            text: signIn.status
            textFormat: Text.PlainText
            font.pixelSize: 13
            font.weight: Font.DemiBold
            color: WelcomeLook.doneGreen
        }
    }
    Row {
        objectName: "devCode"
        visible: signIn.statusKind === "dev"
        spacing: 8
        Text {
            anchors.verticalCenter: parent.verticalCenter
            text: signIn.status
            textFormat: Text.PlainText
            font.pixelSize: 12
            color: WelcomeLook.mutedText
        }
        Rectangle {
            anchors.verticalCenter: parent.verticalCenter
            width: dev.implicitWidth + 14
            height: 18
            radius: 9
            color: WelcomeLook.skyFill
            Text {
                id: dev
                anchors.centerIn: parent
                text: "Dev"
                textFormat: Text.PlainText
                font.pixelSize: 11
                font.weight: Font.DemiBold
                color: WelcomeLook.skyInk
            }
        }
    }
    Text {
        objectName: "plainStatus"
        visible: signIn.statusKind === "plain"
        Layout.fillWidth: true
        text: signIn.status
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        font.pixelSize: 12
        color: WelcomeLook.mutedText
    }
}
