import QtQuick
import QtQuick.Controls
import Vimsel.JobPage

// Stand-in until the composer sends: the box at the foot of the page.
Item {
    id: root
    required property QtObject model
    property real cornerRadius: 0

    implicitHeight: 62

    // Rounded at the bottom only, with the panel's corners.
    Rectangle {
        anchors.fill: parent
        radius: root.cornerRadius
        color: PageKit.tile
    }
    Rectangle {
        anchors.fill: parent
        anchors.bottomMargin: root.cornerRadius
        color: PageKit.tile
    }

    TextField {
        objectName: "composerField"
        x: 16
        y: 12
        width: root.width - 32
        height: 36
        placeholderText: "Tell it something while it works…"
        font.family: PageKit.systemFamily
        font.pixelSize: 13
        color: PageKit.ink
        Accessible.name: "Message to the job"
    }
}
