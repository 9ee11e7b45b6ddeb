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
                // Only the cards in view are made (no cache beyond it: each
                // card made there would paint its face before the first
                // frame); a scroll makes the cards it brings in and lets go
                // of those it leaves.
                GridView {
                    id: grid
                    objectName: "cards"
                    // As many columns of at least 230 as fit, sharing the width;
                    // each cell holds a card and the gap after it, and the
                    // last gap keeps the cards off the scroll bar.
                    readonly property int columns: Math.max(1, Math.floor(width / (230 + 14)))
                    readonly property real cardWidth: cellWidth - 14
                    // Every card has room for a two-line question: the picture,
                    // the title, the question and the actions, with the card's
                    // margins and gaps.
                    readonly property real cardHeight: 10 + 150 + 10 + Math.ceil(titleFont.height) + 3
                        + 2 * Math.ceil(questionFont.height) + 10 + 32 + 10
                    cellWidth: Math.floor(width / columns)
                    cellHeight: cardHeight + 14
                    clip: true
                    boundsBehavior: Flickable.StopAtBounds
                    // A card scrolled out of view takes the next one coming in.
                    reuseItems: true
                    cacheBuffer: 0
                    // No current card: the grid is not walked with the arrow keys.
                    currentIndex: -1
                    model: page.model.cards
                    FontMetrics { id: titleFont; font.pixelSize: 13; font.bold: true }
                    FontMetrics { id: questionFont; font.pixelSize: 12 }
                    header: Item {
                        width: grid.width
                        height: countLine.visible ? countLine.height + 14 : 0
                        Text {
                            id: countLine
                            objectName: "countLine"
                            visible: page.model.query.length > 0
                            text: page.model.countLine
                            textFormat: Text.PlainText
                            color: LibraryPalette.muted
                            font.pixelSize: 12
                        }
                    }
                    delegate: LibraryCard {
                        required property var card
                        required property int index
                        // Out of the page, for screen readers too, once its
                        // drawing is gone or while kept for reuse.
                        property bool pooled: false
                        visible: index >= 0 && !pooled
                        width: grid.cardWidth
                        height: grid.cardHeight
                        item: card
                        pageModel: page.model
                        GridView.onPooled: pooled = true
                        GridView.onReused: pooled = false
                        // A card Tab reaches is scrolled into view, which
                        // brings in the next one for the next Tab.
                        onActiveFocusChanged: {
                            if (activeFocus)
                                grid.positionViewAtIndex(index, GridView.Contain)
                        }
                    }
                    footer: Item {
                        width: grid.width
                        height: (starredNote.visible ? 4 + starredNote.height + 14 : 0) + 46
                        Text {
                            id: starredNote
                            objectName: "starredNote"
                            visible: page.model.showsStarredNote
                            y: 4
                            text: "Starred drawings are kept for good; the rest roll off after the newest 60."
                            textFormat: Text.PlainText
                            color: LibraryPalette.muted
                            font.pixelSize: 12
                        }
                    }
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
            // Made only while shown: a page of cards has no use for it.
            Loader {
                objectName: "empty"
                active: page.model.content === "empty"
                anchors.fill: parent
                sourceComponent: LibraryEmptyState {
                    title: page.model.emptyTitle
                    text: page.model.emptyText
                    art: Component { DrawingArt {} }
                    extra: page.model.tryItLine.length > 0 ? tryIt : null
                    Component {
                        id: tryIt
                        SettingsKeyLine { parts: page.model.tryItLine }
                    }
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
