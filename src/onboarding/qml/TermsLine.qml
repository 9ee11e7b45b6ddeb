import QtQuick
import Vimsel.Onboarding

// "By signing in you agree to the Terms and Privacy Policy." with the two
// pages of the site as links; without a site the sentence stands plain.
Flow {
    id: line
    property url terms
    property url privacy
    readonly property bool linked: terms.toString().length > 0 && privacy.toString().length > 0
    signal open(url target)
    Text {
        text: "By signing in you agree to the "
        textFormat: Text.PlainText
        font.pixelSize: 12
        color: WelcomeLook.mutedText
    }
    WelcomeLink {
        objectName: "termsLink"
        text: "Terms"
        size: 12
        font.weight: Font.Normal
        font.underline: line.linked
        color: line.linked ? WelcomeLook.accentText : WelcomeLook.mutedText
        enabled: line.linked
        onClicked: line.open(line.terms)
    }
    Text {
        text: " and "
        textFormat: Text.PlainText
        font.pixelSize: 12
        color: WelcomeLook.mutedText
    }
    WelcomeLink {
        objectName: "privacyLink"
        text: "Privacy Policy"
        size: 12
        font.weight: Font.Normal
        font.underline: line.linked
        color: line.linked ? WelcomeLook.accentText : WelcomeLook.mutedText
        enabled: line.linked
        onClicked: line.open(line.privacy)
    }
    Text {
        text: "."
        textFormat: Text.PlainText
        font.pixelSize: 12
        color: WelcomeLook.mutedText
    }
}
