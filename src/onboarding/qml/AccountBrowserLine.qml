import QtQuick
import QtQuick.Layouts
import Vimsel.Onboarding

// The account step's line while the sign-in waits on the browser: Open the
// page again and Cancel.
ColumnLayout {
    id: line
    required property AccountStepModel step
    spacing: 8
    SignInMarkLine {
        text: "Finish in your browser. You'll come straight back here."
    }
    Row {
        Layout.leftMargin: 26
        spacing: 14
        WelcomeLink {
            objectName: "openAgain"
            text: "Open the page again"
            size: 12
            onClicked: line.step.startAgain()
        }
        WelcomeLink {
            objectName: "cancel"
            text: "Cancel"
            size: 12
            color: WelcomeLook.secondaryText
            onClicked: line.step.cancel()
        }
    }
}
