import QtQuick
import QtQuick.Layouts
import Vimsel.Kit
import Vimsel.Helpers

// "Today's ideas": the day suggestions on offer, and a look at once.
SettingsGroup {
    id: card
    required property TodaysIdeasModel ideas
    objectName: "todaysIdeas"
    visible: ideas.shown
    title: "Today's ideas"

    trailing: [
        SettingsButton {
            objectName: "findNow"
            small: true
            text: card.ideas.looking ? "Looking\u2026" : "Find ideas now"
            enabled: !card.ideas.looking
            Accessible.description: "Looks now instead of waiting for the next check"
            onClicked: card.ideas.findNow()
        }
    ]

    SettingsRow {
        objectName: "lookingRow"
        visible: card.ideas.looking
        leading: SettingsRowText {
            label: "Looking\u2026"
            detail: "Reading your calendar, meetings and jobs. A card shows under the notch if it finds something."
        }
    }
    Text {
        objectName: "nextLook"
        visible: !card.ideas.looking && card.ideas.rows.length === 0
        Layout.fillWidth: true
        Layout.margins: 14
        text: card.ideas.nextLookText
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        color: WindowPalette.muted
        font.pixelSize: 12
    }
    Repeater {
        model: card.ideas.rows
        delegate: SettingsRow {
            id: idea
            required property var modelData
            readonly property bool failed: modelData.failure.length > 0
            objectName: "idea-" + modelData.id
            tinted: failed
            leading: ColumnLayout {
                spacing: 2
                Text {
                    Layout.fillWidth: true
                    text: idea.modelData.title
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    color: WindowPalette.text
                    font.pixelSize: 13
                    font.weight: Font.Medium
                }
                Text {
                    visible: !idea.failed && idea.modelData.why.length > 0
                    Layout.fillWidth: true
                    text: idea.modelData.why
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    color: WindowPalette.muted
                    font.pixelSize: 12
                }
                RowLayout {
                    visible: idea.failed
                    spacing: 6
                    StrokeSymbol {
                        Layout.alignment: Qt.AlignTop
                        Layout.topMargin: 2
                        implicitWidth: 11
                        implicitHeight: 11
                        name: "exclamationmark.triangle"
                        color: Qt.rgba(154 / 255, 63 / 255, 18 / 255, 1)
                        Accessible.name: "Problem"
                    }
                    Text {
                        objectName: "failure"
                        Layout.fillWidth: true
                        text: idea.modelData.failure
                        textFormat: Text.PlainText
                        wrapMode: Text.Wrap
                        color: Qt.rgba(154 / 255, 63 / 255, 18 / 255, 1)
                        font.pixelSize: 12
                    }
                }
            }
            SettingsButton {
                visible: idea.failed
                small: true
                text: "Try again"
                onClicked: card.ideas.start(idea.modelData.id)
            }
            SettingsButton {
                visible: !idea.failed
                small: true
                text: "Not now"
                Accessible.description: "Hides it for today"
                onClicked: card.ideas.notNow(idea.modelData.id)
            }
            SettingsButton {
                visible: !idea.failed
                small: true
                text: "Do it"
                onClicked: card.ideas.start(idea.modelData.id)
            }
        }
    }
}
