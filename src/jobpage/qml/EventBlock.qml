import QtQuick
import Vimsel.Kit
import Vimsel.JobPage

// A proposed calendar event and "Add to Calendar".
BlockCard {
    id: root
    required property var block
    property QtObject page
    accent: true

    EventBlockModel {
        id: event
        page: root.page
        title: root.block.title
        start: root.block.start
        end: root.block.end
        location: root.block.location
    }

    Column {
        width: root.contentWidth
        spacing: 8
        Row {
            spacing: 6
            StrokeSymbol {
                anchors.verticalCenter: parent.verticalCenter
                width: 14
                height: 14
                name: "calendar"
                pointSize: 14
                color: PageKit.ink
            }
            PageText { text: root.block.title; points: 14; weight: Font.DemiBold }
        }
        PageText {
            objectName: "eventWhen"
            width: parent.width
            text: event.whenText
            color: PageKit.inkSoft
            wrapMode: Text.Wrap
        }
        Row {
            visible: root.block.location !== undefined && root.block.location !== null
            spacing: 6
            StrokeSymbol {
                anchors.verticalCenter: parent.verticalCenter
                width: 13
                height: 13
                name: "mappin"
                pointSize: 13
                color: PageKit.inkSoft
            }
            PageText { objectName: "eventPlace"; text: root.block.location ? root.block.location : ""; color: PageKit.inkSoft }
        }
        ProblemLine {
            objectName: "eventProblem"
            visible: event.failed
            width: parent.width
            text: "Couldn't make the calendar file just now."
        }
        Item {
            width: parent.width
            height: add.implicitHeight
            PageButton {
                id: add
                objectName: "eventAdd"
                x: parent.width - width
                kind: "ghost"
                text: "Add to Calendar"
                enabled: root.page && root.page.hasJob
                onClicked: event.addToCalendar()
            }
        }
    }
}
