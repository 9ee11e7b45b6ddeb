import QtQuick
import QtQuick.Layouts
import Vimsel.App
import Vimsel.Kit

// The crash-report card: draws what the reports' look says.
Rectangle {
    id: card
    required property CrashReports reports
    // Bindings may run once before `reports` is set.
    readonly property var look: reports ? reports.look : ({
        kind: "", kindColor: "white", title: "", text: "", textLines: 1, textColor: "white",
        showsCheck: false, closable: false, closeLabel: "", showsCountdown: false,
        showsNotNow: false, mainButton: "", working: false
    })
    readonly property var life: reports ? reports.life : null

    width: 400
    implicitWidth: 400
    implicitHeight: column.implicitHeight + 32
    radius: 22
    color: Qt.rgba(0.07, 0.07, 0.09, 0.96)

    ColumnLayout {
        id: column
        anchors.fill: parent
        anchors.margins: 16
        spacing: 12

        RowLayout {
            spacing: 8
            Layout.fillWidth: true
            Mark {
                Layout.preferredWidth: 18
                Layout.preferredHeight: 18
                state: card.look.working ? Mark.Working : Mark.Idle
                color: "white"
                accentRing: BrandColors.accent
            }
            Text {
                objectName: "kind"
                text: card.look.kind
                textFormat: Text.PlainText
                color: card.look.kindColor
                font.pixelSize: 11
                font.weight: Font.DemiBold
            }
            Text {
                objectName: "secondsLeft"
                visible: card.look.showsCountdown && card.life !== null
                text: card.life ? card.life.secondsLeft + "s" : ""
                textFormat: Text.PlainText
                color: Qt.rgba(1, 1, 1, 0.45)
                font.pixelSize: 11
            }
            Item { Layout.fillWidth: true }
            Text {
                objectName: "close"
                visible: card.look.closable
                text: "\u2715"
                color: Qt.rgba(1, 1, 1, 0.6)
                font.pixelSize: 12
                Accessible.name: card.look.closeLabel
                MouseArea { anchors.fill: parent; anchors.margins: -6; onClicked: card.reports.close() }
            }
        }

        Text {
            objectName: "title"
            Layout.fillWidth: true
            text: card.look.title
            textFormat: Text.PlainText
            color: "white"
            font.pixelSize: 15
            font.weight: Font.DemiBold
            maximumLineCount: 1
            elide: Text.ElideRight
        }

        RowLayout {
            spacing: 8
            Layout.fillWidth: true
            Text {
                visible: card.look.showsCheck
                text: "\u2713"
                color: Qt.rgba(207 / 255, 242 / 255, 221 / 255, 1)
                font.pixelSize: 12
                font.bold: true
                Accessible.ignored: true
            }
            Text {
                objectName: "text"
                Layout.fillWidth: true
                text: card.look.text
                textFormat: Text.PlainText
                color: card.look.textColor
                font.pixelSize: 13
                wrapMode: Text.Wrap
                maximumLineCount: card.look.textLines
                elide: Text.ElideRight
            }
        }

        RowLayout {
            visible: card.look.showsNotNow || card.look.mainButton.length > 0
            spacing: 8
            Layout.fillWidth: true
            Item { Layout.fillWidth: true }
            CardButton {
                objectName: "notNow"
                visible: card.look.showsNotNow
                label: "Not now"
                onClicked: card.reports.close()
            }
            CardButton {
                objectName: "main"
                visible: card.look.mainButton.length > 0
                primary: true
                label: card.look.mainButton
                onClicked: card.reports.runMainAction()
            }
        }
    }
}
