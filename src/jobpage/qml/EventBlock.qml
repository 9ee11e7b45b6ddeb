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
        // A long title wraps within the card, at most three lines.
        Row {
            spacing: 6
            StrokeSymbol {
                id: calendarSymbol
                y: Math.max(0, Math.round((title.font.pixelSize * 1.25 - height) / 2))
                width: 14
                height: 14
                name: "calendar"
                pointSize: 14
                color: PageKit.ink
            }
            PageText {
                id: title
                objectName: "eventTitle"
                width: root.contentWidth - calendarSymbol.width - parent.spacing
                text: root.block.title
                points: 14
                weight: Font.DemiBold
                wrapMode: Text.Wrap
                maximumLineCount: 3
                elide: Text.ElideRight
            }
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
                id: placeSymbol
                y: Math.max(0, Math.round((place.font.pixelSize * 1.25 - height) / 2))
                width: 13
                height: 13
                name: "mappin"
                pointSize: 13
                color: PageKit.inkSoft
            }
            PageText {
                id: place
                objectName: "eventPlace"
                width: root.contentWidth - placeSymbol.width - parent.spacing
                text: root.block.location ? root.block.location : ""
                color: PageKit.inkSoft
                wrapMode: Text.Wrap
                maximumLineCount: 2
                elide: Text.ElideRight
            }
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
