import QtQuick
import Vimsel.Onboarding

// A small picture of an application window that a practice step stages
// its exercise in: the title bar with its title, tag and this desktop's
// window buttons, a hairline, then the step's content.
Item {
    id: practice
    property string title
    property string tag
    property bool peach: false
    default property alias content: body.data
    implicitWidth: body.childrenRect.width
    implicitHeight: 34 + 1 + body.childrenRect.height

    Rectangle {
        id: frame
        anchors.fill: parent
        radius: 12
        color: WelcomeLook.dark ? "#26262F" : "#FFFFFF"
        clip: true
        Column {
            width: parent.width
            Rectangle {
                objectName: "titleBar"
                width: parent.width
                height: 34
                // Rounded on top like the window, square where the hairline runs.
                radius: 12
                color: WelcomeLook.dark ? "#1E1E26" : "#F4F4EF"
                Rectangle {
                    anchors.bottom: parent.bottom
                    width: parent.width
                    height: 12
                    color: parent.color
                }
                Text {
                    anchors.left: parent.left
                    anchors.leftMargin: 12
                    anchors.verticalCenter: parent.verticalCenter
                    text: practice.title
                    textFormat: Text.PlainText
                    font.pixelSize: 12
                    font.weight: Font.DemiBold
                    color: WelcomeLook.dark ? "#C9C9D4" : "#3F3F49"
                }
                WindowControls {
                    id: windowControls
                    anchors.right: parent.right
                    anchors.rightMargin: 12
                    anchors.verticalCenter: parent.verticalCenter
                    ink: WelcomeLook.dark ? "#C9C9D4" : "#3F3F49"
                }
                Rectangle {
                    objectName: "tag"
                    anchors.right: windowControls.left
                    anchors.rightMargin: 14
                    anchors.verticalCenter: parent.verticalCenter
                    width: tagText.implicitWidth + 16
                    height: 20
                    radius: 10
                    color: practice.peach ? "#FFD9C7" : parent.color
                    Text {
                        id: tagText
                        anchors.centerIn: parent
                        text: practice.tag
                        textFormat: Text.PlainText
                        font.pixelSize: 11
                        font.weight: Font.DemiBold
                        color: practice.peach ? "#9A3F12" : (WelcomeLook.dark ? "#C9C9D4" : "#3F3F49")
                    }
                }
            }
            Hairline {
                width: parent.width
            }
            Item {
                id: body
                width: parent.width
                height: childrenRect.height
            }
        }
    }
    Rectangle {
        anchors.fill: parent
        radius: 12
        color: "transparent"
        border.width: 1
        border.color: WelcomeLook.dark ? "#3A3A46" : "#E1E1DA"
    }
}
