import QtQuick
import Vimsel.Kit
import Vimsel.Onboarding

// The round green check of a done item.
Rectangle {
    id: check
    property real size: 20
    implicitWidth: size
    implicitHeight: size
    radius: size / 2
    color: WelcomeLook.doneWash
    StrokeSymbol {
        anchors.centerIn: parent
        width: check.size * 0.5
        height: check.size * 0.5
        name: "checkmark"
        color: WelcomeLook.doneGreen
        pointSize: check.size * 0.5
    }
}
