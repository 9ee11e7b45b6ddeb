import QtQuick
import QtQuick.Layouts
import Vimsel.Kit

// The Clear pill: an eraser, Clear and the esc key cap, with room for its
// shadow around it.
Item {
    id: root
    required property QtObject tray
    implicitWidth: 200
    implicitHeight: 78

    Rectangle { // the shadow
        visible: Compositing.active
        x: 24
        y: 20
        width: 152
        height: 40
        radius: 14
        color: Qt.rgba(14 / 255, 14 / 255, 20 / 255, 0.6)
        opacity: 0.5
    }
    Rectangle {
        id: pill
        objectName: "pill"
        x: 24
        y: 8
        width: 152
        height: 40
        radius: 14
        color: hover.containsMouse
               ? (NotchKit.dark ? Qt.rgba(52 / 255, 52 / 255, 63 / 255, 1) : Qt.rgba(38 / 255, 38 / 255, 47 / 255, 1))
               : (NotchKit.dark ? Qt.rgba(38 / 255, 38 / 255, 47 / 255, 1) : Qt.rgba(22 / 255, 22 / 255, 29 / 255, 1))
        border.color: Qt.rgba(1, 1, 1, 0.08)
        border.width: 1
        Behavior on color { ColorAnimation { duration: 150; easing.type: Easing.OutQuad } }
        Accessible.role: Accessible.Button
        Accessible.name: "Clear everything Vimsel drew"
        Accessible.onPressAction: root.tray.clearEverything()

        MouseArea {
            id: hover
            anchors.fill: parent
            hoverEnabled: true
            acceptedButtons: Qt.NoButton
        }
        RowLayout {
            anchors.fill: parent
            anchors.topMargin: 4
            anchors.bottomMargin: 4
            anchors.leftMargin: 4
            anchors.rightMargin: 10
            spacing: 6
            Text {
                text: "⌫"
                color: Qt.rgba(255 / 255, 106 / 255, 43 / 255, 1)
                font.pixelSize: 13
                font.weight: Font.DemiBold
                Layout.leftMargin: 6
                Accessible.ignored: true
            }
            NotchButton {
                objectName: "clear"
                kind: "panel"
                text: "Clear"
                padding: 10
                Layout.fillWidth: true
                onClicked: root.tray.clearEverything()
            }
            NotchKeycap {
                text: "esc"
            }
        }
    }
}
