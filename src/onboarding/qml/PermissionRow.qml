import QtQuick
import QtQuick.Layouts
import Vimsel.Kit
import Vimsel.Onboarding

// One permission: its tile, name and reason, and "Allow" or the
// "Allowed" pill. The page says whether it is granted and what Allow does.
Item {
    id: row
    property string symbol
    property string title
    property string why
    property bool granted: false
    property bool primary: false
    signal allow()
    implicitWidth: 600
    implicitHeight: Math.max(48, line.implicitHeight + 20)

    RowLayout {
        id: line
        anchors.verticalCenter: parent.verticalCenter
        x: 14
        width: parent.width - 28
        spacing: 16
        Rectangle {
            objectName: "tile"
            Layout.preferredWidth: 36
            Layout.preferredHeight: 36
            radius: 10
            color: row.granted ? "#CFF2DD" : (WelcomeLook.dark ? "#1E1E26" : "#F4F4EF")
            StrokeSymbol {
                anchors.centerIn: parent
                width: 15
                height: 15
                pointSize: 15
                name: row.symbol
                color: row.granted ? "#18703F" : (WelcomeLook.dark ? "#C9C9D4" : "#3F3F49")
            }
        }
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 2
            Text {
                objectName: "title"
                Layout.fillWidth: true
                text: row.title
                textFormat: Text.PlainText
                font.pixelSize: 13
                font.weight: Font.Medium
                color: WelcomeLook.dark ? "#FFFFFF" : "#16161D"
            }
            Text {
                objectName: "why"
                Layout.fillWidth: true
                text: row.why
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                font.pixelSize: 12
                color: WelcomeLook.dark ? "#B9B9C6" : "#5B5B66"
            }
        }
        Rectangle {
            objectName: "allowed"
            visible: row.granted
            implicitWidth: pill.implicitWidth + 20
            implicitHeight: pill.implicitHeight + 8
            radius: height / 2
            color: "#DDF5EA"
            Row {
                id: pill
                anchors.centerIn: parent
                spacing: 6
                StrokeSymbol {
                    anchors.verticalCenter: parent.verticalCenter
                    width: 9
                    height: 9
                    pointSize: 9
                    name: "checkmark"
                    color: "#18703F"
                }
                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    text: "Allowed"
                    textFormat: Text.PlainText
                    font.pixelSize: 12
                    font.weight: Font.DemiBold
                    color: "#18703F"
                }
            }
        }
        WelcomeButton {
            objectName: "allow"
            visible: !row.granted
            text: "Allow"
            primary: row.primary
            onClicked: row.allow()
        }
    }
}
