import QtQuick
import QtQuick.Layouts
import Vimsel.Onboarding

// One voice of the popover: its name and, when it has one, its detail.
Rectangle {
    id: row
    property string name
    property string detail
    property bool chosen: false
    signal clicked()
    implicitHeight: 30
    radius: 10
    color: chosen ? WelcomeLook.accentWash : "transparent"
    Accessible.role: Accessible.Button
    Accessible.name: name
    Accessible.checked: chosen
    Accessible.onPressAction: row.clicked()

    RowLayout {
        anchors.fill: parent
        anchors.leftMargin: 10
        anchors.rightMargin: 10
        spacing: 10
        Text {
            objectName: "voiceName"
            text: row.name
            textFormat: Text.PlainText
            font.pixelSize: 13
            font.weight: row.chosen ? Font.DemiBold : Font.Medium
            color: row.chosen ? WelcomeLook.accentText : WelcomeLook.secondaryText
        }
        Item {
            Layout.fillWidth: true
            Layout.minimumWidth: 8
        }
        Text {
            objectName: "voiceDetail"
            visible: row.detail.length > 0
            Layout.maximumWidth: 150
            text: row.detail
            textFormat: Text.PlainText
            elide: Text.ElideRight
            font.pixelSize: 12
            font.weight: Font.Medium
            color: row.chosen ? WelcomeLook.accentText : WelcomeLook.mutedText
        }
    }
    MouseArea {
        anchors.fill: parent
        onClicked: row.clicked()
    }
}
