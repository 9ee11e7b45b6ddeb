import QtQuick
import QtQuick.Layouts
import Vimsel.Onboarding

// The account step's card for signing in with an e-mailed code.
Rectangle {
    id: codeCard
    objectName: "codeCard"
    required property AccountStepModel step
    implicitHeight: card.implicitHeight + 28
    radius: 14
    color: WelcomeLook.card
    border.width: 1
    border.color: WelcomeLook.hairline
    ColumnLayout {
        id: card
        x: 16
        y: 14
        width: parent.width - 32
        spacing: 10
        RowLayout {
            Layout.fillWidth: true
            Text {
                text: "Sign in with a code"
                textFormat: Text.PlainText
                font.pixelSize: 13
                font.weight: Font.DemiBold
                color: WelcomeLook.ink
            }
            Item { Layout.fillWidth: true }
            WelcomeLink {
                objectName: "hideCode"
                text: "Hide"
                size: 12
                color: WelcomeLook.secondaryText
                onClicked: codeCard.step.useCode = false
            }
        }
        // Hiding drops the form; a later opening starts a new one.
        Loader {
            id: formLoader
            objectName: "codeForm"
            Layout.fillWidth: true
            sourceComponent: CodeSignInForm {
                primary: true
            }
        }
        Connections {
            target: formLoader.item ? formLoader.item.model : null
            function onAwaitingCodeChanged() { codeCard.step.codeSent = formLoader.item.model.awaitingCode }
        }
    }
}
