import QtQuick
import Vimsel.Kit

// The application's icon drawn live: the idle mark on an accent tile.
Item {
    id: icon
    property real size: 64
    implicitWidth: size
    implicitHeight: size
    Accessible.ignored: true

    Rectangle {
        anchors.fill: parent
        radius: icon.size * 0.225
        color: WindowPalette.accent
    }
    Mark {
        anchors.centerIn: parent
        width: icon.size * 0.64
        height: icon.size * 0.64 * 56 / 62
        state: Mark.Idle
        color: BrandColors.buttonLabel
        crop: Qt.rect(18, 22, 62, 56)
    }
}
