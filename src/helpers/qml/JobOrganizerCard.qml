import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Vimsel.Kit
import Vimsel.Helpers

// "Recent jobs no helper did": give each to a helper's memory or dismiss
// it; the last gift can be undone.
SettingsGroup {
    id: card
    required property JobOrganizerModel organizer
    objectName: "organizer"
    visible: organizer.shown
    title: organizer.candidates.length > 0 ? "Recent jobs no helper did" : ""
    note: organizer.candidates.length > 0 ? "The helper remembers what the job found, so it can build on it." : ""

    SettingsRow {
        objectName: "given"
        visible: card.organizer.givenLine.length > 0
        leading: ColumnLayout {
            spacing: 2
            RowLayout {
                spacing: 6
                StrokeSymbol {
                    implicitWidth: 10
                    implicitHeight: 10
                    name: "checkmark"
                    color: Qt.rgba(24 / 255, 112 / 255, 63 / 255, 1)
                    Accessible.ignored: true
                }
                Text {
                    Layout.fillWidth: true
                    text: card.organizer.givenLine
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    color: WindowPalette.text
                    font.pixelSize: 13
                    font.weight: Font.Medium
                }
            }
            Text {
                Layout.fillWidth: true
                text: card.organizer.givenDetail
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                maximumLineCount: 3
                elide: Text.ElideRight
                color: WindowPalette.muted
                font.pixelSize: 12
            }
        }
        SettingsLinkButton {
            objectName: "undo"
            text: "Undo"
            onClicked: card.organizer.undo()
        }
    }
    Repeater {
        model: card.organizer.candidates
        delegate: SettingsRow {
            id: job
            required property var modelData
            objectName: "candidate-" + modelData.id
            leading: SettingsRowText {
                label: job.modelData.title
                detail: job.modelData.detail
            }
            SettingsMenu {
                title: "Give to"
                MenuSeparator {
                    contentItem: Text {
                        text: job.modelData.giveLabel
                        textFormat: Text.PlainText
                        color: WindowPalette.muted
                        font.pixelSize: 11
                    }
                }
                model: card.organizer.helpers
                entry: MenuItem {
                    required property var modelData
                    text: modelData.label
                    onTriggered: card.organizer.give(job.modelData.id, modelData.id)
                }
            }
            SettingsButton {
                small: true
                text: "Dismiss"
                onClicked: card.organizer.dismiss(job.modelData.id)
            }
        }
    }
}
