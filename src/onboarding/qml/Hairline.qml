import QtQuick
import Vimsel.Onboarding

// A 1-pt separator.
Rectangle {
    implicitHeight: 1
    height: 1
    color: WelcomeLook.hairline
}
