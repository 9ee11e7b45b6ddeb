import QtQuick
import QtQuick.Layouts
import Vimsel.Kit

// The dark pill at the top of a screen while an agent drives, with Stop
// unless the island offers its own.
Item {
    id: pill
    required property QtObject watch
    required property bool showsStop
    implicitWidth: body.implicitWidth + 24 + 24
    implicitHeight: body.implicitHeight + 28

    Rectangle {
        id: body
        objectName: "body"
        x: 24
        y: 0
        radius: 14
        color: Qt.rgba(22 / 255, 22 / 255, 29 / 255, 1)
        border.color: Qt.rgba(1, 1, 1, 0.08)
        border.width: 1
        implicitWidth: row.implicitWidth + 14 + (pill.showsStop ? 6 : 14)
        implicitHeight: row.implicitHeight + (pill.showsStop ? 12 : 20)
        width: implicitWidth
        height: implicitHeight

        RowLayout {
            id: row
            x: 14
            anchors.verticalCenter: parent.verticalCenter
            spacing: 10
            Mark {
                Layout.preferredWidth: 20
                Layout.preferredHeight: 18
                state: Mark.Control
                color: "white"
                accentRing: Qt.rgba(255 / 255, 106 / 255, 43 / 255, 1)
                crop: Qt.rect(18, 22, 62, 56)
            }
            Rectangle {
                objectName: "careful"
                visible: pill.watch.warning
                radius: 10
                color: Qt.rgba(255 / 255, 217 / 255, 199 / 255, 1)
                Layout.preferredHeight: 20
                Layout.preferredWidth: careful.implicitWidth + 16
                Text {
                    id: careful
                    anchors.centerIn: parent
                    text: "Careful"
                    textFormat: Text.PlainText
                    font.pixelSize: 11
                    font.weight: Font.DemiBold
                    color: Qt.rgba(154 / 255, 63 / 255, 18 / 255, 1)
                }
            }
            Text {
                objectName: "line"
                text: pill.watch.warning ? "Moving the mouse hands this computer back to you."
                                         : "Vimsel is driving. Hands off the mouse and keyboard; move the mouse to take over."
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                maximumLineCount: 2
                lineHeight: 1.15
                font.pixelSize: 12
                font.weight: Font.Medium
                color: "white"
                Layout.maximumWidth: 342
            }
            Rectangle {
                objectName: "stop"
                visible: pill.showsStop
                radius: height / 2
                color: stopArea.pressed ? Qt.rgba(1, 1, 1, 0.75) : "white"
                Layout.preferredHeight: 26
                Layout.preferredWidth: stopText.implicitWidth + 24
                Accessible.role: Accessible.Button
                Accessible.name: stopText.text
                Accessible.onPressAction: pill.watch.userPressedStop()
                Text {
                    id: stopText
                    anchors.centerIn: parent
                    text: "Stop"
                    textFormat: Text.PlainText
                    font.pixelSize: 12
                    font.weight: Font.DemiBold
                    color: Qt.rgba(22 / 255, 22 / 255, 29 / 255, 1)
                }
                MouseArea {
                    id: stopArea
                    anchors.fill: parent
                    onClicked: pill.watch.userPressedStop()
                }
            }
        }
    }
}
