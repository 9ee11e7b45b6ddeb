import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Vimsel.Kit
import Vimsel.SettingsUi

// One routine: its header, then the paused block or the editor rows. Every
// control writes its one field of the routine through the page.
SettingsItemCard {
    id: item
    property var card
    property RoutinesPageModel model
    objectName: "routine:" + card.id

    SettingsItemHeader {
        name: item.card.name
        on: item.card.enabled
        onRenamed: name => item.model.setName(item.card.id, name)
        onToggled: value => item.model.setEnabled(item.card.id, value)
        onDeleted: item.model.deleteRoutine(item.card.id)
    }

    ColumnLayout {
        objectName: "paused"
        visible: item.card.paused
        Layout.fillWidth: true
        spacing: 8
        Rectangle {
            Layout.fillWidth: true
            implicitHeight: pausedColumn.implicitHeight + 24
            radius: 10
            color: WindowPalette.sunken
            ColumnLayout {
                id: pausedColumn
                x: 12
                y: 12
                width: parent.width - 24
                spacing: 8
                RowLayout {
                    spacing: 6
                    StrokeSymbol {
                        implicitWidth: 12
                        implicitHeight: 12
                        name: "pause.fill"
                        color: WindowPalette.text
                    }
                    Text {
                        text: "Paused after 3 failed runs"
                        textFormat: Text.PlainText
                        color: WindowPalette.text
                        font.pixelSize: 13
                        font.weight: Font.DemiBold
                    }
                }
                Text {
                    objectName: "lastTried"
                    visible: item.card.lastTried.length > 0
                    Layout.fillWidth: true
                    text: item.card.lastTried
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    color: WindowPalette.text2
                    font.pixelSize: 12
                }
                RowLayout {
                    spacing: 8
                    SettingsButton {
                        objectName: "resume"
                        small: true
                        text: "Resume"
                        onClicked: item.model.resume(item.card.id)
                    }
                    SettingsButton {
                        objectName: "openConnectors"
                        visible: item.card.openConnectors
                        small: true
                        text: "Open Connectors"
                        onClicked: item.model.openConnectors()
                    }
                }
            }
        }
        Text {
            Layout.fillWidth: true
            text: item.card.summary
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            maximumLineCount: 2
            elide: Text.ElideRight
            color: WindowPalette.muted
            font.pixelSize: 12
        }
    }

    ColumnLayout {
        objectName: "editorRows"
        visible: !item.card.paused
        Layout.fillWidth: true
        spacing: 10
        SettingsItemLabel { text: "What should Vimsel do?" }
        SettingsField {
            objectName: "prompt"
            Layout.fillWidth: true
            placeholder: "What should Vimsel do?"
            minLines: 2
            maxLines: 5
            text: item.card.prompt
            onEdited: text => item.model.setPrompt(item.card.id, text)
        }
        RowLayout {
            Layout.fillWidth: true
            SettingsItemLabel { text: "How" }
            Item { Layout.fillWidth: true }
            SettingsSegmented {
                objectName: "mode"
                options: [{ value: "answer", title: "Answer, spoken and saved" },
                          { value: "agent", title: "Agent, does it on this computer" }]
                selection: item.card.mode
                onPicked: value => item.model.setMode(item.card.id, value)
            }
        }
        // The time, then the days: beside it while they fit, else below.
        GridLayout {
            id: when
            Layout.fillWidth: true
            columns: width >= time.implicitWidth + days.implicitWidth + columnSpacing ? 2 : 1
            columnSpacing: 12
            rowSpacing: 8
            RowLayout {
                id: time
                spacing: 6
                SettingsItemLabel { text: "When" }
                SpinBox {
                    objectName: "hour"
                    from: 0
                    to: 23
                    value: item.card.hour
                    editable: true
                    Accessible.name: "Time, hour"
                    textFromValue: (value, locale) => String(value).padStart(2, "0")
                    onValueModified: item.model.setTime(item.card.id, value, item.card.minute)
                }
                SpinBox {
                    objectName: "minute"
                    from: 0
                    to: 59
                    value: item.card.minute
                    editable: true
                    Accessible.name: "Time, minute"
                    textFromValue: (value, locale) => String(value).padStart(2, "0")
                    onValueModified: item.model.setTime(item.card.id, item.card.hour, value)
                }
            }
            Row {
                id: days
                objectName: "days"
                Layout.alignment: when.columns === 2 ? Qt.AlignRight | Qt.AlignVCenter : Qt.AlignLeft
                spacing: 4
                Repeater {
                    model: item.card.days
                    delegate: AbstractButton {
                        id: chip
                        required property var modelData
                        objectName: "day:" + modelData.day
                        implicitWidth: 40
                        implicitHeight: 28
                        Accessible.name: modelData.title
                        Accessible.selected: modelData.selected
                        onClicked: item.model.toggleDay(item.card.id, modelData.day)
                        background: Rectangle {
                            radius: 8
                            color: chip.modelData.selected ? WindowPalette.accentWash : WindowPalette.card
                            border.width: 1
                            border.color: chip.modelData.selected ? WindowPalette.accent : WindowPalette.line
                        }
                        contentItem: Text {
                            text: chip.modelData.title
                            textFormat: Text.PlainText
                            horizontalAlignment: Text.AlignHCenter
                            verticalAlignment: Text.AlignVCenter
                            color: chip.modelData.selected ? WindowPalette.accentText : WindowPalette.text2
                            font.pixelSize: 12
                        }
                    }
                }
            }
        }
        RowLayout {
            objectName: "screenRow"
            visible: item.card.showScreenRow
            Layout.fillWidth: true
            ColumnLayout {
                spacing: 2
                Text {
                    text: "Include a screenshot of my screen"
                    textFormat: Text.PlainText
                    color: WindowPalette.text
                    font.pixelSize: 13
                }
                Text {
                    text: "Taken when the routine runs."
                    textFormat: Text.PlainText
                    color: WindowPalette.muted
                    font.pixelSize: 11
                }
            }
            Item { Layout.fillWidth: true }
            SettingsSwitch {
                objectName: "useScreen"
                label: "Include a screenshot of my screen"
                on: item.card.useScreen
                onToggled: value => item.model.setUseScreen(item.card.id, value)
            }
        }
        Rectangle {
            objectName: "lastRun"
            visible: item.card.lastRunLine.length > 0
            Layout.fillWidth: true
            implicitHeight: lastColumn.implicitHeight + 24
            radius: 10
            color: WindowPalette.sunken
            ColumnLayout {
                id: lastColumn
                x: 12
                y: 12
                width: parent.width - 24
                spacing: 4
                Text {
                    text: item.card.lastRunLine
                    textFormat: Text.PlainText
                    color: WindowPalette.text2
                    font.pixelSize: 12
                    font.weight: Font.Medium
                }
                SelectableText {
                    Layout.fillWidth: true
                    text: item.card.lastResult
                    color: WindowPalette.text
                    font.pixelSize: 12
                    clip: true
                    longHeight: font.pixelSize * 1.3 * 4 + 6
                    Layout.maximumHeight: font.pixelSize * 1.3 * 4 + 6
                }
            }
        }
    }
}
