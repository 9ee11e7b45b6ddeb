import QtQuick
import Vimsel.Onboarding

// A step whose page is not part of this build: only its heading; Continue
// moves on, and the finish step shows its final buttons at once.
Item {
    id: page
    property WelcomeFlow flow
    Component.onCompleted: {
        if (flow && flow.step === 7)
            flow.finishRevealed = true
    }
    StepHead {
        anchors.centerIn: parent
        width: 560
        eyebrow: page.flow ? "Step " + (page.flow.step + 1) : ""
        title: page.flow ? page.flow.stepTitle : ""
    }
}
