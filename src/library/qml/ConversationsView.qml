import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Vimsel.Kit
import Vimsel.Library

// The Conversations section: the past Talk exchanges, newest first, each
// with Ask again, Copy answer, Show and Delete; or the list's empty state.
Item {
    id: view
    required property QtObject list
    // ConversationList.EmptyState: none, noMatch, noConversations, memoryOff.
    readonly property int emptyState: list.emptyState

    Text {
        objectName: "noMatch"
        visible: view.emptyState === 1
        text: view.list.noMatchText
        textFormat: Text.PlainText
        color: LibraryPalette.muted
        font.pixelSize: 12
    }
    LibraryEmptyState {
        objectName: "noConversations"
        visible: view.emptyState === 2
        anchors.fill: parent
        title: "No conversations yet."
        text: "Questions you ask Talk show up here."
        art: Component { LibraryEmptyIcon { systemImage: "text.bubble"; sky: true } }
        extra: Component {
            SettingsKeyLine {
                parts: {
                    const parts = [{ "word": "Hold" }]
                    for (const cap of view.list.talkKeyCaps)
                        parts.push({ "key": cap })
                    parts.push({ "word": "and ask about your screen." })
                    return parts
                }
            }
        }
    }
    LibraryEmptyState {
        objectName: "memoryOff"
        visible: view.emptyState === 3
        anchors.fill: parent
        title: "Memory is off."
        text: "Turn on memory in Settings \u203A Assistant to keep a history. While it is off, questions are not kept."
        art: Component { LibraryEmptyIcon { systemImage: "lock"; sky: false } }
        extra: Component {
            SettingsButton {
                small: true
                text: "Open Assistant settings"
                onClicked: view.list.openAssistantSettings()
            }
        }
    }
    ListView {
        id: rows
        objectName: "conversationRows"
        visible: view.emptyState === 0
        anchors.fill: parent
        clip: true
        spacing: 10
        footer: Item { height: 24 }
        model: view.list.rows
        ScrollBar.vertical: ScrollBar { policy: ScrollBar.AlwaysOn }
        delegate: Rectangle {
            id: row
            required property var modelData
            required property int index
            width: rows.width - 12
            height: text.implicitHeight + 28
            radius: 14
            color: LibraryPalette.surface
            border.width: 1
            border.color: LibraryPalette.hairline
            ColumnLayout {
                id: text
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.top: parent.top
                anchors.margins: 14
                spacing: 6
                Text {
                    objectName: "question"
                    Layout.fillWidth: true
                    text: row.modelData.question
                    textFormat: Text.PlainText
                    wrapMode: Text.WordWrap
                    maximumLineCount: 2
                    elide: Text.ElideRight
                    color: LibraryPalette.ink
                    font.pixelSize: 14
                    font.bold: true
                }
                SelectableText {
                    Layout.fillWidth: true
                    Layout.maximumHeight: 4 * 19
                    text: row.modelData.answer
                    wrapMode: TextEdit.WordWrap
                    color: LibraryPalette.secondary
                    font.pixelSize: 13
                    longHeight: 4 * 19
                    clip: true
                }
                RowLayout {
                    Layout.topMargin: 2
                    spacing: 14
                    Text {
                        text: row.modelData.timeLabel
                        textFormat: Text.PlainText
                        color: LibraryPalette.muted
                        font.pixelSize: 12
                    }
                    SettingsLinkButton { text: "Ask again"; onClicked: view.list.askAgain(row.index) }
                    SettingsLinkButton { text: "Copy answer"; onClicked: view.list.copyAnswer(row.index) }
                    SettingsLinkButton {
                        visible: row.modelData.showTitle.length > 0
                        text: row.modelData.showTitle
                        onClicked: view.list.show(row.index)
                    }
                    SettingsLinkButton { text: "Delete"; onClicked: view.list.remove(row.index) }
                }
            }
        }
    }
}
