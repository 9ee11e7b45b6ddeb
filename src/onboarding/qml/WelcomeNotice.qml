import QtQuick
import QtQuick.Layouts
import Vimsel.Kit
import Vimsel.Onboarding

// A problem the user can act on: the warning triangle, the words and an action.
Rectangle {
    id: notice
    property string lead
    property string detail
    property bool compact: false
    default property alias action: actionSlot.children
    implicitWidth: row.implicitWidth + 2 * (compact ? 10 : 12)
    implicitHeight: row.implicitHeight + 2 * (compact ? 8 : 10)
    radius: compact ? 10 : 12
    color: WelcomeLook.warningWash
    Accessible.role: Accessible.StaticText
    Accessible.name: detail.length > 0 ? lead + " " + detail : lead

    RowLayout {
        id: row
        anchors.fill: parent
        anchors.leftMargin: notice.compact ? 10 : 12
        anchors.rightMargin: notice.compact ? 10 : 12
        anchors.topMargin: notice.compact ? 8 : 10
        anchors.bottomMargin: notice.compact ? 8 : 10
        spacing: notice.compact ? 8 : 10
        StrokeSymbol {
            Layout.alignment: Qt.AlignTop
            Layout.topMargin: 1
            implicitWidth: notice.compact ? 13 : 15
            implicitHeight: implicitWidth
            name: "exclamationmark.triangle"
            color: WelcomeLook.warningText
            pointSize: implicitWidth
        }
        ColumnLayout {
            Layout.fillWidth: true
            Layout.alignment: Qt.AlignTop
            spacing: 2
            Text {
                objectName: "noticeLead"
                Layout.fillWidth: true
                visible: !notice.compact || notice.detail.length === 0
                text: notice.lead
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                color: notice.compact ? WelcomeLook.warningBody : WelcomeLook.warningText
                font.pixelSize: 13
                font.weight: notice.compact ? Font.Normal : Font.DemiBold
                lineHeight: 1.15
            }
            Text {
                objectName: "noticeDetail"
                Layout.fillWidth: true
                visible: notice.detail.length > 0
                // Compact: the lead runs into the detail in one paragraph.
                text: notice.compact ? notice.lead + " " + notice.detail : notice.detail
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                color: WelcomeLook.warningBody
                font.pixelSize: 13
                lineHeight: 1.15
            }
        }
        Item {
            id: actionSlot
            implicitWidth: childrenRect.width
            implicitHeight: childrenRect.height
        }
    }
}
