import QtQuick
import Vimsel.Onboarding

// A green pill with a check mark.
WelcomePill {
    symbol: "checkmark"
    symbolSize: 10
    textSize: 12
    insetH: 12
    insetV: 6
    color: WelcomeLook.allowedFill
    ink: WelcomeLook.allowedInk
}
