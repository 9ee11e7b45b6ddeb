import QtQuick
import QtQuick.Layouts
import Vimsel.JobPage

// The job's dial, title and status line, the folder and close buttons.
Item {
    id: root
    required property QtObject model
    property real cornerRadius: 0
    signal dragStarted()

    implicitHeight: row.implicitHeight + 22

    // Rounded at the top only, with the panel's corners.
    Rectangle {
        anchors.fill: parent
        radius: root.cornerRadius
        color: PageKit.card
    }
    Rectangle {
        anchors.fill: parent
        anchors.topMargin: root.cornerRadius
        color: PageKit.card
    }
    MouseArea {
        anchors.fill: parent
        onPressed: root.dragStarted()
    }
    RowLayout {
        id: row
        anchors.fill: parent
        anchors.leftMargin: 18
        anchors.rightMargin: 12
        anchors.topMargin: 12
        anchors.bottomMargin: 10
        spacing: 12

        PaperDial {
            objectName: "paperDial"
            Layout.preferredWidth: 24
            Layout.preferredHeight: 24
            status: root.model.status
            done: root.model.done
            total: root.model.total
            Accessible.role: Accessible.Indicator
            Accessible.name: root.model.dialLabel
        }
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 1
            Accessible.role: Accessible.StaticText
            Accessible.name: title.text + ", " + subtitle.text

            PageText {
                id: title
                objectName: "pageTitle"
                Layout.fillWidth: true
                text: root.model.title
                points: 14
                weight: Font.DemiBold
                elide: Text.ElideRight
                maximumLineCount: 1
            }
            PageText {
                id: subtitle
                objectName: "pageSubtitle"
                Layout.fillWidth: true
                text: root.model.subtitle
                points: 12
                color: PageKit.inkMuted
                elide: Text.ElideRight
                maximumLineCount: 1
            }
        }
        HeaderButton {
            objectName: "folderButton"
            visible: root.model.showsFolderButton
            symbol: "folder"
            size: 14
            help: "Open job folder"
            onClicked: root.model.openFolder()
        }
        HeaderButton {
            objectName: "closeButton"
            symbol: "xmark"
            size: 12
            help: "Close"
            onClicked: root.model.close()
        }
    }
}
