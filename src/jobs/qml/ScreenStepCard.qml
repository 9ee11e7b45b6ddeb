import QtQuick
import QtQuick.Layouts
import Vimsel.Kit
import Vimsel.Jobs

// The screen-step card. Draws what its look says; every click goes back
// through the look.
Item {
    id: root
    required property ScreenStepCardLook model
    readonly property color accent: Qt.rgba(143 / 255, 227 / 255, 245 / 255, 1)
    readonly property color secondaryText: Qt.rgba(201 / 255, 201 / 255, 212 / 255, 1)
    readonly property color tertiaryText: Qt.rgba(185 / 255, 185 / 255, 198 / 255, 1)

    implicitWidth: model.hasStep ? card.implicitWidth : 1
    implicitHeight: model.hasStep ? card.implicitHeight : 1

    component LinkLabel: Text {
        property string action
        property string help
        textFormat: Text.PlainText
        color: root.accent
        font.pixelSize: 12
        font.weight: Font.DemiBold
        wrapMode: Text.NoWrap
        Accessible.role: Accessible.Link
        Accessible.name: text
        Accessible.description: help
        MouseArea { anchors.fill: parent; onClicked: root.model.press(parent.action) }
    }

    NotchCard {
        id: card
        visible: root.model.hasStep
        mark: ({ kind: "state" })
        kind: root.model.kind
        kindColor: root.accent
        trailing: root.model.status
        cardWidth: 460
        spacing: 12

        ColumnLayout {
            Layout.fillWidth: true
            spacing: 4
            NotchCardSmall {
                objectName: "header"
                text: root.model.header
                size: 13
                color: root.secondaryText
            }
            NotchCardTitle {
                objectName: "ask"
                text: root.model.ask
            }
        }

        NotchCardProblem {
            objectName: "failed"
            visible: root.model.middle === "failed"
            text: root.model.middle === "failed" ? root.model.middleText : ""
            size: 12
        }
        NotchCardInset {
            visible: root.model.middle === "instruction"
            spacing: 8
            Text {
                objectName: "instruction"
                Layout.fillWidth: true
                text: root.model.middle === "instruction" ? root.model.middleText : ""
                textFormat: Text.PlainText
                color: NotchKit.white
                font.pixelSize: 12
                wrapMode: Text.Wrap
                lineHeightMode: Text.FixedHeight
                lineHeight: instructionMetrics.height + 2
                FontMetrics { id: instructionMetrics; font.pixelSize: 12 }
            }
        }
        Text {
            objectName: "why"
            visible: root.model.middle === "why"
            Layout.fillWidth: true
            text: root.model.middle === "why" ? root.model.middleText : ""
            textFormat: Text.PlainText
            color: root.tertiaryText
            font.pixelSize: 12
            wrapMode: Text.Wrap
            maximumLineCount: 2
            elide: Text.ElideRight
            lineHeightMode: Text.FixedHeight
            lineHeight: whyMetrics.height + 3
            FontMetrics { id: whyMetrics; font.pixelSize: 12 }
        }
        NotchCardInset {
            visible: root.model.middle === "settings"
            spacing: 8
            RowLayout {
                Layout.fillWidth: true
                spacing: 10
                StrokeSymbol {
                    name: "exclamationmark.triangle"
                    pointSize: 12
                    Layout.preferredWidth: 12
                    Layout.preferredHeight: 12
                    color: Qt.rgba(255 / 255, 217 / 255, 199 / 255, 1)
                    Accessible.name: "Problem"
                }
                Text {
                    objectName: "settingsProblem"
                    Layout.fillWidth: true
                    text: root.model.middle === "settings" ? root.model.middleText : ""
                    textFormat: Text.PlainText
                    color: NotchKit.white
                    font.pixelSize: 12
                    wrapMode: Text.Wrap
                }
                LinkLabel { objectName: "openSettings"; text: "Open Settings"; action: "openSettings" }
            }
        }

        NotchCardActions {
            // In a positioner: a Qt 6.4 layout moved before its polish reads freed delegates.
            Row {
                spacing: 8
                Repeater {
                    model: root.model.buttons
                    NotchButton {
                        required property var modelData
                        objectName: "button:" + modelData.label
                        kind: modelData.kind
                        text: modelData.label
                        help: modelData.help
                        enabled: modelData.enabled
                        onClicked: root.model.press(modelData.action)
                    }
                }
            }
        }

        Text {
            objectName: "note"
            visible: root.model.bottom === "note"
            Layout.fillWidth: true
            text: root.model.bottomText
            textFormat: Text.PlainText
            color: root.tertiaryText
            font.pixelSize: 12
            wrapMode: Text.Wrap
        }
        RowLayout {
            objectName: "standingYes"
            visible: root.model.bottom === "standingYes"
            Layout.fillWidth: true
            spacing: 12
            Text {
                text: "Don't ask again:"
                textFormat: Text.PlainText
                color: root.tertiaryText
                font.pixelSize: 12
            }
            LinkLabel {
                objectName: "allowJob"
                text: "for this job"
                action: "allowJob"
                help: "Vimsel does this job's screen steps without asking. Moving the mouse stops it."
            }
            LinkLabel {
                objectName: "allowHalfHour"
                text: "for 30 minutes"
                action: "allowHalfHour"
                help: "Vimsel does every job's screen steps without asking for 30 minutes. Moving the mouse stops it."
            }
            Item { Layout.fillWidth: true }
        }
    }
}
