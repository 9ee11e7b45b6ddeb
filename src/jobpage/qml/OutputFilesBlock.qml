import QtQuick
import Vimsel.Kit
import Vimsel.JobPage

// The job's output files that no file block shows, the first 40, with a
// way to the folder for the rest.
Column {
    id: root
    required property QtObject page
    spacing: 6

    Row {
        spacing: 8
        StrokeSymbol {
            anchors.verticalCenter: parent.verticalCenter
            width: 13
            height: 13
            name: "doc"
            pointSize: 13
            color: PageKit.ink
        }
        PageText { text: "Files"; weight: Font.DemiBold }
        PageText {
            objectName: "outputCount"
            text: root.page.outputCount
            weight: Font.DemiBold
            color: PageKit.link
        }
    }
    Rectangle {
        width: root.width
        height: rows.implicitHeight
        radius: 14
        color: PageKit.card
        Column {
            id: rows
            width: parent.width
            Repeater {
                model: root.page.extraOutputs
                Item {
                    id: row
                    objectName: "outputRow"
                    required property int index
                    required property string modelData
                    width: rows.width
                    height: Math.max(40, buttons.implicitHeight + 12)
                    FileRowModel {
                        id: file
                        page: root.page
                        output: row.modelData
                    }
                    Rectangle {
                        visible: row.index > 0
                        width: parent.width
                        height: 1
                        color: PageKit.line
                    }
                    PageText {
                        x: 12
                        anchors.verticalCenter: parent.verticalCenter
                        width: buttons.x - x - 8
                        text: row.modelData
                        weight: Font.Medium
                        elide: Text.ElideMiddle
                        maximumLineCount: 1
                    }
                    FileButtons {
                        id: buttons
                        x: row.width - width - 12
                        anchors.verticalCenter: parent.verticalCenter
                        file: file
                    }
                }
            }
        }
        Rectangle {
            anchors.fill: parent
            radius: 14
            color: "transparent"
            border.width: 1
            border.color: PageKit.line
        }
    }
    Row {
        objectName: "outputFooter"
        visible: root.page.outputCount > 40
        PageText { text: "Showing the first 40 files. "; points: 12; color: PageKit.inkMuted }
        RowButton {
            objectName: "openFolderLink"
            label: "Open the folder"
            onClicked: root.page.openFolder()
            PageText {
                text: "Open the folder"
                points: 12
                weight: Font.DemiBold
                color: PageKit.link
            }
        }
        PageText { text: " for the rest."; points: 12; color: PageKit.inkMuted }
    }
}
