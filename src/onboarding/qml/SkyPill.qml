import QtQuick
import Vimsel.Onboarding

// A blue pill with an up arrow.
WelcomePill {
    symbol: "arrow.up"
    color: WelcomeLook.skyFill
    ink: WelcomeLook.skyInk
}
