import QtQuick
import Vimsel.Onboarding

// The top of a step page: eyebrow, title and an optional line, centred.
Column {
    id: head
    property string eyebrow
    property string title
    property string line
    property real lineWidth: 520
    spacing: 14
    Text {
        objectName: "eyebrow"
        anchors.horizontalCenter: parent.horizontalCenter
        text: head.eyebrow
        textFormat: Text.PlainText
        font.capitalization: Font.AllUppercase
        font.pixelSize: 13
        font.weight: Font.DemiBold
        font.letterSpacing: 1.56
        color: WelcomeLook.accentText
    }
    Text {
        objectName: "title"
        anchors.horizontalCenter: parent.horizontalCenter
        width: Math.min(implicitWidth, head.width > 0 ? head.width : implicitWidth)
        topPadding: -4
        text: head.title
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        horizontalAlignment: Text.AlignHCenter
        font.family: WelcomeLook.brandFamily
        font.pixelSize: 30
        font.weight: Font.ExtraBold
        font.letterSpacing: -0.6
        color: WelcomeLook.ink
    }
    StepLine {
        objectName: "line"
        anchors.horizontalCenter: parent.horizontalCenter
        visible: head.line.length > 0
        text: head.line
        lineWidth: head.lineWidth
    }
}
