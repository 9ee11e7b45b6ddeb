import QtQuick
import QtQuick.Layouts
import Vimsel.Kit
import Vimsel.Onboarding

// The welcome's first page: signs the person in by the browser or by an
// e-mailed code, beside the desk cards. Every face follows the account client.
Item {
    id: page
    property WelcomeFlow flow

    AccountStepModel {
        id: step
    }
    readonly property AccountStepModel model: step
    readonly property bool signedOut: step.face === "signedOut"

    RowLayout {
        anchors.fill: parent
        anchors.leftMargin: 52
        anchors.rightMargin: 32
        spacing: 20

        ColumnLayout {
            id: column
            // The column takes what the desk leaves.
            Layout.fillWidth: true
            Layout.preferredWidth: 1
            Layout.alignment: Qt.AlignVCenter
            spacing: 14

            WelcomeAppIcon {
                objectName: "appIcon"
                visible: !(page.signedOut && step.useCode)
                size: 52
                state: step.face === "signedIn" ? Mark.Idle : (step.face === "loading" ? Mark.Thinking : Mark.Intro)
            }
            Text {
                objectName: "heading"
                topPadding: page.signedOut && step.useCode ? 0 : 4
                text: step.title
                textFormat: Text.PlainText
                font.family: WelcomeLook.brandFamily
                font.pixelSize: 34
                font.weight: Font.Black
                font.letterSpacing: -0.68
                color: WelcomeLook.ink
            }

            // Signed out.
            Text {
                objectName: "intro"
                visible: page.signedOut && !step.codeSent
                Layout.fillWidth: true
                text: "Speak anywhere on your computer and get clean text in any app, or talk to what's on your screen."
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                font.pixelSize: 14
                lineHeight: 1.2
                color: WelcomeLook.secondaryText
            }
            Row {
                visible: page.signedOut
                spacing: 8
                WelcomeButton {
                    objectName: "signIn"
                    text: step.useCode ? "Sign in in the browser" : "Sign in"
                    primary: !step.useCode
                    onClicked: step.signIn()
                }
                WelcomeButton {
                    objectName: "createAccount"
                    text: "Create account"
                    onClicked: step.createAccount()
                }
            }
            RowLayout {
                objectName: "globeLine"
                visible: page.signedOut && step.line === "hint" && !step.useCode
                Layout.fillWidth: true
                spacing: 6
                StrokeSymbol {
                    Layout.alignment: Qt.AlignTop
                    Layout.topMargin: 2
                    implicitWidth: 12
                    implicitHeight: 12
                    name: "globe"
                    color: WelcomeLook.mutedText
                    pointSize: 12
                }
                Text {
                    Layout.fillWidth: true
                    text: step.globeLine
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    font.pixelSize: 12
                    color: WelcomeLook.mutedText
                }
            }
            // The lines of a sign-in under way are made when shown.
            ShownSlot {
                objectName: "inBrowser"
                Layout.fillWidth: true
                shown: page.signedOut && step.line === "inBrowser"
                file: "AccountBrowserLine.qml"
                properties: ({"step": step})
            }
            ShownSlot {
                objectName: "finishing"
                Layout.fillWidth: true
                shown: page.signedOut && step.line === "finishing"
                file: "AccountFinishingLine.qml"
            }
            ShownSlot {
                objectName: "signedInLoading"
                shown: page.signedOut && step.line === "loading"
                file: "SignInMarkLine.qml"
                properties: ({"text": "Signed in. Loading your account…"})
            }
            Text {
                objectName: "otherLine"
                visible: page.signedOut && step.line === "other"
                Layout.fillWidth: true
                text: step.lineLead
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                font.pixelSize: 12
                color: WelcomeLook.mutedText
            }
            // The failure notice and the code card are made when shown.
            ShownSlot {
                objectName: "failureSlot"
                Layout.fillWidth: true
                shown: step.line === "failed" && step.face !== "signedIn"
                file: "AccountFailureNotice.qml"
                properties: ({"step": step})
            }
            ShownSlot {
                objectName: "codeCardSlot"
                Layout.fillWidth: true
                shown: page.signedOut && step.useCode
                file: "AccountCodeCard.qml"
                properties: ({"step": step})
            }
            Row {
                objectName: "useCode"
                visible: page.signedOut && !step.useCode
                spacing: 4
                WelcomeLink {
                    text: "Sign in with a code instead"
                    onClicked: step.useCode = true
                }
                StrokeSymbol {
                    anchors.verticalCenter: parent.verticalCenter
                    implicitWidth: 10
                    implicitHeight: 10
                    name: "chevron.right"
                    color: WelcomeLook.accentText
                    pointSize: 10
                }
            }
            TermsLine {
                objectName: "terms"
                visible: page.signedOut
                Layout.topMargin: 4
                terms: step.termsPage
                privacy: step.privacyPage
                onOpen: target => step.openPage(target)
            }

            // Loading and signed in.
            Row {
                visible: !page.signedOut
                spacing: 8
                WelcomeCheck {
                    anchors.verticalCenter: parent.verticalCenter
                    size: 22
                }
                Text {
                    objectName: "signedInAs"
                    anchors.verticalCenter: parent.verticalCenter
                    text: step.face === "signedIn" ? "Signed in as " + step.email : "Signed in"
                    textFormat: Text.PlainText
                    font.pixelSize: 14
                    font.weight: Font.DemiBold
                    color: WelcomeLook.ink
                }
            }
            SignInMarkLine {
                objectName: "loadingLine"
                visible: step.face === "loading" && step.line !== "failed"
                text: "Signed in. Loading your account…"
            }
            Row {
                objectName: "slowNote"
                visible: step.face === "loading" && step.line !== "failed" && step.slow
                leftPadding: 26
                spacing: 10
                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    text: "Still loading after 10 seconds:"
                    textFormat: Text.PlainText
                    font.pixelSize: 12
                    color: WelcomeLook.mutedText
                }
                WelcomeButton {
                    objectName: "slowTryAgain"
                    text: "Try again"
                    onClicked: step.reloadAccount()
                }
            }
            Text {
                objectName: "pressContinue"
                visible: step.face === "signedIn"
                text: "Press Continue to set up your computer."
                textFormat: Text.PlainText
                font.pixelSize: 14
                color: WelcomeLook.secondaryText
            }
            WelcomeLink {
                objectName: "signOut"
                visible: step.face === "signedIn"
                text: "Not you? Sign out"
                onClicked: step.signOut()
            }
        }

        DeskObjects {
            Layout.alignment: Qt.AlignVCenter
            Layout.preferredWidth: implicitWidth
            Layout.preferredHeight: implicitHeight
        }
    }
}
