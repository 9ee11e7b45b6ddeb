import QtQuick
import QtQuick.Window
import Vimsel.Onboarding

// "A little about you": the setup interview page in a fixed window; the
// desktop's title bar has its close button only.
Window {
    id: window
    required property InterviewStep page

    title: "A little about you"
    width: 600
    height: 692
    color: Qt.rgba(251 / 255, 251 / 255, 248 / 255, 1)
    flags: Qt.Window | Qt.WindowTitleHint | Qt.WindowCloseButtonHint | Qt.CustomizeWindowHint

    SetupInterviewPage {
        anchors.fill: parent
        page: window.page
    }
}
