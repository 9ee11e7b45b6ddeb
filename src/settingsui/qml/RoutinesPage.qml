import QtQuick
import QtQuick.Layouts
import Vimsel.Kit
import Vimsel.SettingsUi

// The Routines page: the explanation, the empty block with its example
// ticket, and one card per routine.
SettingsPage {
    id: page
    required property RoutinesPageModel model
    title: "Routines."
    lede: "Tasks Vimsel runs on a schedule while this computer is awake."

    trailing: SettingsPrimaryButton {
        objectName: "newRoutine"
        text: "New routine"
        onClicked: page.model.addRoutine()
    }

    Text {
        Layout.fillWidth: true
        text: "Routines run on a schedule while this computer is awake; a computer that was asleep catches up within six hours. You can also just ask: “every weekday at 9, give me a briefing”. A routine pauses after three failed runs."
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        color: WindowPalette.muted
        font.pixelSize: 12
    }

    Rectangle {
        objectName: "emptyBlock"
        visible: page.model.empty
        Layout.fillWidth: true
        implicitHeight: emptyColumn.implicitHeight + 28
        radius: 12
        color: WindowPalette.card
        ColumnLayout {
            id: emptyColumn
            x: 14
            y: 14
            width: parent.width - 28
            spacing: 12
            Text {
                text: "No routines yet."
                textFormat: Text.PlainText
                color: WindowPalette.text
                font.pixelSize: 13
                font.weight: Font.DemiBold
            }
            Text {
                Layout.fillWidth: true
                text: "Press New routine to start from a morning briefing, or say it out loud with your Talk key."
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                color: WindowPalette.muted
                font.pixelSize: 12
            }
            Rectangle {
                objectName: "ticket"
                visible: page.model.ticketKeys.length > 0
                Layout.maximumWidth: 300
                Layout.preferredWidth: 300
                Layout.leftMargin: 8
                Layout.rightMargin: 8
                Layout.bottomMargin: 8
                implicitHeight: ticketColumn.implicitHeight + 24
                radius: 6
                rotation: -2
                color: WindowPalette.page
                border.width: 1
                border.color: WindowPalette.line
                ColumnLayout {
                    id: ticketColumn
                    x: 12
                    y: 12
                    width: parent.width - 24
                    spacing: 6
                    Text {
                        text: "ROUTINE"
                        textFormat: Text.PlainText
                        color: WindowPalette.muted
                        font.pixelSize: 10
                        font.letterSpacing: 1.5
                    }
                    Text {
                        Layout.fillWidth: true
                        text: "“every weekday at 9, give me a briefing”"
                        textFormat: Text.PlainText
                        wrapMode: Text.Wrap
                        color: WindowPalette.text
                        font.family: SettingsKit.brandFamily
                        font.pixelSize: 15
                        font.weight: Font.Bold
                    }
                    RowLayout {
                        spacing: 6
                        SettingsKeyLine {
                            objectName: "ticketKeys"
                            parts: page.model.ticketKeys
                        }
                        Text {
                            text: "and say it."
                            textFormat: Text.PlainText
                            color: WindowPalette.text2
                            font.pixelSize: 12
                        }
                    }
                }
            }
        }
    }

    Repeater {
        model: page.model.ids
        delegate: RoutineCard {
            required property string modelData
            card: {
                page.model.revision
                return page.model.card(modelData)
            }
            model: page.model
        }
    }
}
