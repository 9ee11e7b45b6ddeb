import QtQuick
import QtQuick.Layouts
import Vimsel.Onboarding

// The welcome window's content: dotted paper, the header with the progress,
// the music switch and "Skip setup", the resume banner, the step's page and
// the footer with Back, the hint and Continue or the final buttons.
Item {
    id: view
    required property WelcomeFlow flow
    width: 800
    height: 640

    Component.onCompleted: flow.startMusic()

    WelcomePaper {
        anchors.fill: parent
        fill: WelcomeLook.paper
        dots: WelcomeLook.dots
        Accessible.ignored: true
    }
    // A press on the paper moves the window.
    MouseArea {
        anchors.fill: parent
        onPressed: view.Window.window.startSystemMove()
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        // Header; its left part stays empty where the desktop draws the
        // window's buttons in its own title bar.
        Item {
            Layout.fillWidth: true
            Layout.preferredHeight: 56
            WelcomeProgressRow {
                objectName: "progress"
                anchors.centerIn: parent
                marks: view.flow.progressMarks
                label: view.flow.progressLabel
            }
            Row {
                anchors.right: parent.right
                anchors.rightMargin: 18
                anchors.verticalCenter: parent.verticalCenter
                spacing: 4
                MusicSwitch {
                    objectName: "musicSwitch"
                    flow: view.flow
                }
                Text {
                    objectName: "skipSetup"
                    visible: view.flow.skipSetupShown
                    height: 28
                    leftPadding: 10
                    rightPadding: 10
                    verticalAlignment: Text.AlignVCenter
                    text: "Skip setup"
                    textFormat: Text.PlainText
                    font.pixelSize: 12
                    font.weight: Font.DemiBold
                    color: WelcomeLook.secondaryText
                    opacity: skipArea.pressed ? 0.6 : 1
                    Accessible.role: Accessible.Button
                    Accessible.name: text
                    Accessible.onPressAction: view.flow.skipSetup()
                    MouseArea {
                        id: skipArea
                        anchors.fill: parent
                        onClicked: view.flow.skipSetup()
                    }
                }
            }
        }

        ResumeLine {
            objectName: "resume"
            visible: view.flow.showsResume
            Layout.alignment: Qt.AlignHCenter
            Layout.bottomMargin: 6
            text: view.flow.resumeText
            onSkip: view.flow.skipSetup()
        }

        // Each step's page is built afresh when its step is shown.
        Loader {
            id: page
            objectName: "page"
            property int shownStep: -1
            Layout.preferredWidth: 800
            Layout.fillHeight: true
            function show() {
                if (shownStep === view.flow.step)
                    return
                shownStep = view.flow.step
                setSource("")
                setSource(view.flow.page, {"flow": view.flow})
            }
            Component.onCompleted: show()
            Connections {
                target: view.flow
                function onStepChanged() { page.show() }
            }
        }

        RowLayout {
            Layout.fillWidth: true
            Layout.preferredHeight: 72
            Layout.leftMargin: 24
            Layout.rightMargin: 24
            spacing: 12
            WelcomeButton {
                objectName: "back"
                text: "Back"
                enabled: view.flow.backEnabled
                onClicked: view.flow.goBack()
            }
            Text {
                objectName: "hint"
                Layout.fillWidth: true
                horizontalAlignment: Text.AlignRight
                text: view.flow.hint
                textFormat: Text.PlainText
                font.pixelSize: 12
                color: WelcomeLook.mutedText
            }
            WelcomeButton {
                objectName: "continue"
                visible: view.flow.continueShown
                text: "Continue"
                primary: view.flow.continuePrimary
                enabled: view.flow.continueEnabled
                onClicked: view.flow.goNext()
            }
            WelcomeButton {
                objectName: "showAround"
                visible: view.flow.finalButtonsShown
                text: "Show me around first"
                onClicked: view.flow.showAroundFirst()
            }
            WelcomeButton {
                objectName: "startUsing"
                visible: view.flow.finalButtonsShown
                text: "Start using Vimsel"
                primary: true
                onClicked: view.flow.startUsing()
            }
        }
    }

    // Return presses Continue, but not while a field has the focus: the
    // field takes its own Return (what its button does).
    Shortcut {
        sequences: ["Return", "Enter"]
        enabled: {
            const focused = view.Window.activeFocusItem
            return !(focused && focused.hasOwnProperty("cursorPosition"))
        }
        onActivated: view.flow.pressReturn()
    }
}
