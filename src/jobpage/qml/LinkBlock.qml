import QtQuick
import Vimsel.Kit
import QtQuick.Controls.Basic
import Vimsel.JobPage

// A safe link as a card: its title and the site's host; the whole card opens it.
Rectangle {
    id: root
    property string title
    property url url
    property QtObject page

    implicitHeight: Math.max(titleText.implicitHeight, hostText.implicitHeight) + 20
    radius: 12
    color: PageKit.card
    border.width: 1
    border.color: PageKit.line
    Accessible.role: Accessible.Link
    Accessible.name: title

    StrokeSymbol {
        id: arrow
        x: 12
        anchors.verticalCenter: parent.verticalCenter
        width: 12
        height: 12
        name: "arrow.up.right"
        pointSize: 12
        color: PageKit.link
    }
    PageText {
        id: titleText
        objectName: "linkTitle"
        x: arrow.x + arrow.width + 10
        anchors.verticalCenter: parent.verticalCenter
        width: hostText.x - x - 10
        text: root.title
        weight: Font.DemiBold
        color: PageKit.link
        wrapMode: Text.Wrap
        maximumLineCount: 2
        elide: Text.ElideRight
    }
    PageText {
        id: hostText
        objectName: "linkHost"
        x: root.width - width - 12
        anchors.verticalCenter: parent.verticalCenter
        text: PageKit.linkHost(root.url)
        points: 12
        color: PageKit.inkMuted
        maximumLineCount: 1
    }
    MouseArea {
        id: area
        anchors.fill: parent
        hoverEnabled: true
        cursorShape: Qt.PointingHandCursor
        onClicked: if (root.page) root.page.openLink(root.url.toString())
    }
    ToolTip.visible: area.containsMouse
    ToolTip.delay: 600
    ToolTip.text: PageKit.linkAddress(url)
}
