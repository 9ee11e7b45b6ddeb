import QtQuick
import QtQuick.Layouts
import Vimsel.Kit
import Vimsel.Cards

// The event card at its stage: asking, adding, added or failed.
NotchCard {
    id: eventCard
    required property ResultCardModel resultCard
    readonly property var event: resultCard.body.event || ({})
    readonly property color rowSymbol: Qt.rgba(185 / 255, 185 / 255, 198 / 255, 1)

    objectName: "eventCard"
    mark: event.markKind === "dial" ? ({ kind: "dial", done: 1, steps: 1, failed: false })
                                    : ({ kind: event.markKind || "state", state: event.markState || "idle" })
    kind: event.kindLabel || "Event"
    kindColor: event.addedColour ? Qt.rgba(207 / 255, 242 / 255, 221 / 255, 1) : TalkKit.labelCyan
    cardWidth: 400
    spacing: 12
    closable: !!event.closable
    closeLabel: "Close"
    draggable: true
    onCloseClicked: resultCard.close()
    onDragOut: resultCard.keep()

    NotchCardTitle {
        objectName: "eventTitle"
        text: eventCard.event.title || ""
        lines: eventCard.event.titleLines || 2
    }
    NotchCardInset {
        visible: eventCard.event.stage === "asking"
        spacing: 6
        RowLayout {
            spacing: 8
            StrokeSymbol {
                Layout.preferredWidth: 16
                Layout.preferredHeight: 12
                name: "calendar"
                color: eventCard.rowSymbol
                pointSize: 12
                Accessible.ignored: true
            }
            Text {
                objectName: "eventTime"
                Layout.fillWidth: true
                text: eventCard.event.timeText || ""
                textFormat: Text.PlainText
                elide: Text.ElideRight
                maximumLineCount: 1
                color: TalkKit.white
            }
        }
        RowLayout {
            visible: (eventCard.event.location || "").length > 0
            spacing: 8
            StrokeSymbol {
                Layout.preferredWidth: 16
                Layout.preferredHeight: 12
                name: "mappin"
                color: eventCard.rowSymbol
                pointSize: 12
                Accessible.ignored: true
            }
            Text {
                objectName: "eventLocation"
                Layout.fillWidth: true
                text: eventCard.event.location || ""
                textFormat: Text.PlainText
                elide: Text.ElideRight
                maximumLineCount: 1
                color: TalkKit.pressedGrey
            }
        }
    }
    NotchCardText {
        objectName: "eventText"
        visible: text.length > 0
        text: eventCard.event.text || ""
        lines: eventCard.event.textLines || 2
        color: Qt.rgba(201 / 255, 201 / 255, 212 / 255, 1)
    }
    NotchCardActions {
        visible: !!eventCard.event.showAsk
        NotchButton {
            objectName: "eventNotNow"
            kind: "panel"
            text: "Not now"
            onClicked: eventCard.resultCard.close()
        }
        NotchButton {
            objectName: "eventAdd"
            kind: "primary"
            text: "Add to Calendar"
            onClicked: eventCard.resultCard.addEvent()
        }
    }
    NotchCardActions {
        visible: !!eventCard.event.showOpenCalendar
        NotchButton {
            objectName: "eventOpenCalendar"
            kind: "panel"
            text: "Open in Calendar"
            onClicked: eventCard.resultCard.openCalendarApp()
        }
    }
    NotchCardActions {
        visible: !!eventCard.event.showSettings
        NotchButton {
            objectName: "eventFailedNotNow"
            kind: "panel"
            text: "Not now"
            onClicked: eventCard.resultCard.close()
        }
        NotchButton {
            objectName: "eventSettings"
            kind: "primary"
            text: "Open Calendar settings"
            onClicked: eventCard.resultCard.openCalendarSettings()
        }
    }
}
