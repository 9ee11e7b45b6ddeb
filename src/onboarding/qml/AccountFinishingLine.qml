import QtQuick
import QtQuick.Layouts
import Vimsel.Onboarding

// The account step's line while the browser's link finishes the sign-in.
ColumnLayout {
    spacing: 8
    SignInMarkLine {
        text: "Finishing sign-in…"
    }
    Text {
        Layout.leftMargin: 26
        text: "The vimsel:// link brought this window forward."
        textFormat: Text.PlainText
        font.pixelSize: 12
        color: WelcomeLook.mutedText
    }
}
