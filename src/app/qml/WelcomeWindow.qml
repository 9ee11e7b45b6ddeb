import QtQuick
import QtQuick.Window
import Vimsel.App
import Vimsel.Kit
import Vimsel.Onboarding

// The welcome window of the first run: the welcome flow's pages.
Window {
    id: window
    required property WindowLook look
    required property WelcomeFlow flow
    // The pages are made once the window is mapped (`fill()`): the window
    // manager's round trip runs while they are built, and the first frame
    // comes after them.
    property bool filled: false
    signal finished()
    title: "Welcome to Vimsel"
    width: 800
    height: 640
    minimumWidth: 800
    minimumHeight: 640
    maximumWidth: 800
    maximumHeight: 640
    color: WelcomeLook.paper

    Loader {
        anchors.fill: parent
        active: window.filled
        sourceComponent: OnboardingView {
            flow: window.flow
        }
    }
    Connections {
        target: window.flow
        function onFinished() { window.finished() }
    }
    onClosing: window.flow.windowClosed()
}
