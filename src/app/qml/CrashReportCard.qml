import QtQuick
import QtQuick.Layouts
import Vimsel.App
import Vimsel.Kit

// The crash-report card, a notch card of the kit: draws what the reports'
// look says.
Item {
    id: root
    required property CrashReports reports
    // Bindings may run once before `reports` is set.
    readonly property var look: reports ? reports.look : ({
        kind: "", kindColor: "white", title: "", text: "", textLines: 1, textColor: "white",
        showsCheck: false, closable: false, closeLabel: "", showsCountdown: false,
        showsNotNow: false, mainButton: "", working: false
    })
    readonly property var life: reports ? reports.life : null

    implicitWidth: card.implicitWidth
    implicitHeight: card.implicitHeight

    NotchCard {
        id: card
        mark: ({ kind: "state", state: root.look.working ? "working" : "idle" })
        kind: root.look.kind
        kindColor: root.look.kindColor
        cardWidth: 400
        closable: root.look.closable
        closeLabel: root.look.closeLabel
        accessory: root.look.showsCountdown && root.life ? secondsLeft : null
        onCloseClicked: root.reports.close()

        NotchCardTitle {
            objectName: "title"
            text: root.look.title
            lines: 1
        }
        RowLayout {
            spacing: 8
            Layout.fillWidth: true
            StrokeSymbol {
                visible: root.look.showsCheck
                implicitWidth: 12
                implicitHeight: 12
                name: "checkmark"
                pointSize: 12
                color: NotchKit.mint
                Accessible.ignored: true
            }
            NotchCardText {
                objectName: "text"
                text: root.look.text
                color: root.look.textColor
                lines: root.look.textLines
            }
        }
        NotchCardActions {
            visible: root.look.showsNotNow || root.look.mainButton.length > 0
            NotchButton {
                objectName: "notNow"
                visible: root.look.showsNotNow
                kind: "panel"
                text: "Not now"
                onClicked: root.reports.close()
            }
            NotchButton {
                objectName: "main"
                visible: root.look.mainButton.length > 0
                kind: "primary"
                text: root.look.mainButton
                onClicked: root.reports.runMainAction()
            }
        }
    }
    Component {
        id: secondsLeft
        NotchSecondsLeft { life: root.life }
    }
}
