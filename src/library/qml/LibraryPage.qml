import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Vimsel.Kit
import Vimsel.Library

// The settings window's Library page: the title and search, the section
// control, and the section: drawings as cards, the lessons, or the
// conversations.
Item {
    id: page
    required property LibraryPageModel model
    clip: true

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: 24
        spacing: 16

        RowLayout {
            Layout.fillWidth: true
            spacing: 16
            SettingsTitle { title: "Library." }
            Item { Layout.fillWidth: true }
            SettingsField {
                objectName: "search"
                Layout.preferredWidth: 200
                prompt: "Search"
                placeholder: page.model.searchLabel
                text: page.model.query
                onEdited: text => page.model.query = text
            }
        }
        SettingsSegmented {
            objectName: "sections"
            options: page.model.sections
            selection: page.model.section
            onPicked: value => page.model.section = value
        }
        Item {
            Layout.fillWidth: true
            Layout.fillHeight: true

            ScrollView {
                id: scroll
                objectName: "drawings"
                visible: page.model.content === "cards"
                anchors.fill: parent
                ScrollBar.vertical.policy: ScrollBar.AlwaysOn
                contentWidth: availableWidth
                ColumnLayout {
                    width: scroll.availableWidth - 12
                    spacing: 14
                    Text {
                        objectName: "countLine"
                        visible: page.model.query.length > 0
                        text: page.model.countLine
                        textFormat: Text.PlainText
                        color: LibraryPalette.muted
                        font.pixelSize: 12
                    }
                    GridLayout {
                        id: grid
                        objectName: "cards"
                        readonly property real cellWidth: (scroll.availableWidth - 12 - (columns - 1) * columnSpacing) / columns
                        Layout.fillWidth: true
                        // As many columns of at least 230 as fit, sharing the width.
                        function columnsIn(width) { return Math.max(1, Math.floor((width - 12 + 14) / (230 + 14))) }
                        columns: columnsIn(scroll.availableWidth)
                        columnSpacing: 14
                        rowSpacing: 14
                        // The cards of the first screenful (a card is at least 230
                        // high) come with the page's first frame, once the page has
                        // its size, and the rest after it, two rows an event-loop
                        // turn, so the page answers while they come.
                        readonly property int firstCards: scroll.availableWidth > 0
                            ? columnsIn(scroll.availableWidth) * Math.ceil(scroll.height / (230 + rowSpacing)) : 0
                        property int madeCards: 0
                        property bool framed: false
                        Binding {
                            target: page.model
                            property: "cardLimit"
                            value: Math.max(grid.firstCards, grid.madeCards)
                            restoreMode: Binding.RestoreNone
                        }
                        function makeMore() {
                            if (page.model.cardLimit < page.model.shownCount) {
                                grid.madeCards = page.model.cardLimit + 2 * grid.columns
                                Qt.callLater(grid.makeMore)
                            }
                        }
                        Connections {
                            target: grid.framed ? null : page.Window.window
                            function onFrameSwapped() {
                                grid.framed = true
                                Qt.callLater(grid.makeMore)
                            }
                        }
                        Connections {
                            target: page.model
                            enabled: grid.framed
                            function onChanged() { Qt.callLater(grid.makeMore) }
                        }
                        Repeater {
                            model: page.model.cards
                            LibraryCard {
                                required property var card
                                Layout.preferredWidth: grid.cellWidth
                                item: card
                                pageModel: page.model
                            }
                        }
                    }
                    Text {
                        objectName: "starredNote"
                        visible: page.model.showsStarredNote
                        Layout.topMargin: 4
                        text: "Starred drawings are kept for good; the rest roll off after the newest 60."
                        textFormat: Text.PlainText
                        color: LibraryPalette.muted
                        font.pixelSize: 12
                    }
                    Item { Layout.preferredHeight: 46 }
                }
            }
            Text {
                objectName: "noMatch"
                visible: page.model.content === "noMatch"
                text: page.model.noMatchLine
                textFormat: Text.PlainText
                color: LibraryPalette.muted
                font.pixelSize: 12
            }
            LibraryEmptyState {
                objectName: "empty"
                visible: page.model.content === "empty"
                anchors.fill: parent
                title: page.model.emptyTitle
                text: page.model.emptyText
                art: Component { DrawingArt {} }
                extra: page.model.tryItLine.length > 0 ? tryIt : null
                Component {
                    id: tryIt
                    SettingsKeyLine { parts: page.model.tryItLine }
                }
            }
            Loader {
                objectName: "lessonsSection"
                active: page.model.content === "lessons"
                anchors.fill: parent
                sourceComponent: LessonsList { list: page.model.lessonsList }
            }
            Loader {
                objectName: "conversations"
                active: page.model.content === "conversations"
                anchors.fill: parent
                sourceComponent: ConversationsView { list: page.model.conversations }
            }
        }
    }

    UndoBar {
        objectName: "undoBar"
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 22
        shown: page.model.undoShown
        text: page.model.undoText
        onUndo: page.model.undo()
    }
}
