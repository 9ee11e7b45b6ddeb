import QtQuick
import Vimsel.Onboarding

// The account step's failure: what went wrong and Try again.
WelcomeNotice {
    id: notice
    objectName: "failure"
    required property AccountStepModel step
    lead: notice.step.lineLead
    detail: notice.step.lineDetail
    compact: notice.step.noticeCompact
    WelcomeButton {
        objectName: "tryAgain"
        text: "Try again"
        onClicked: notice.step.face === "signedOut" ? notice.step.startAgain() : notice.step.reloadAccount()
    }
}
