import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Vimsel.Cards
import Vimsel.Kit
import Vimsel.Library

// The Lessons section: the matching lessons beside the chosen one's player,
// the no-match line or the empty state, and the undo bar of a deletion.
Item {
    id: view
    required property LessonsListModel list

    RowLayout {
        objectName: "lessons"
        visible: view.list.content === "lessons"
        anchors.fill: parent
        spacing: 16

        ScrollView {
            Layout.preferredWidth: 200
            Layout.fillHeight: true
            Layout.alignment: Qt.AlignTop
            contentWidth: availableWidth
            Column {
                objectName: "lessonRows"
                width: 200
                spacing: 4
                Repeater {
                    model: view.list.rows
                    AbstractButton {
                        id: row
                        required property var modelData
                        objectName: "lessonRow"
                        width: 200
                        implicitHeight: rowContent.implicitHeight + 16
                        Accessible.name: modelData.name
                        Accessible.selected: modelData.selected
                        onClicked: view.list.select(modelData.id)
                        background: Rectangle {
                            objectName: "lessonRowFill"
                            radius: 10
                            color: row.modelData.selected ? LibraryPalette.peach : "transparent"
                        }
                        contentItem: RowLayout {
                            id: rowContent
                            spacing: 10
                            Rectangle {
                                Layout.preferredWidth: 48
                                Layout.preferredHeight: 36
                                Layout.leftMargin: 8
                                Layout.alignment: Qt.AlignTop
                                Layout.topMargin: 8
                                radius: 6
                                clip: true
                                color: LibraryPalette.surface
                                border.width: 1
                                border.color: LibraryPalette.hairline
                                Accessible.ignored: true
                                ThumbnailItem {
                                    objectName: "lessonThumbnail"
                                    visible: row.modelData.hasPicture
                                    anchors.fill: parent
                                    anchors.margins: 1
                                    image: view.list.thumbnail(row.modelData.id)
                                }
                                StrokeSymbol {
                                    objectName: "lessonPlaceholder"
                                    visible: !row.modelData.hasPicture
                                    anchors.centerIn: parent
                                    width: 13
                                    height: 13
                                    name: "list.number"
                                    color: LibraryPalette.grey
                                }
                            }
                            ColumnLayout {
                                Layout.fillWidth: true
                                Layout.rightMargin: 8
                                Layout.topMargin: 8
                                Layout.bottomMargin: 8
                                spacing: 1
                                Text {
                                    objectName: "lessonName"
                                    Layout.fillWidth: true
                                    text: row.modelData.name
                                    textFormat: Text.PlainText
                                    wrapMode: Text.Wrap
                                    maximumLineCount: 2
                                    elide: Text.ElideRight
                                    color: LibraryPalette.ink
                                    font.pixelSize: 13
                                    font.bold: true
                                }
                                Text {
                                    objectName: "lessonDetail"
                                    Layout.fillWidth: true
                                    text: row.modelData.detail
                                    textFormat: Text.PlainText
                                    wrapMode: Text.Wrap
                                    color: LibraryPalette.muted
                                    font.pixelSize: 12
                                }
                            }
                        }
                    }
                }
            }
        }
        // One player per current lesson: another lesson makes a new one.
        Repeater {
            model: view.list.player ? [view.list.player] : []
            LessonPlayer {
                required property var modelData
                player: modelData
                Layout.fillWidth: true
                Layout.fillHeight: true
            }
        }
    }
    Text {
        objectName: "lessonNoMatch"
        visible: view.list.content === "noMatch"
        text: view.list.noMatchLine
        textFormat: Text.PlainText
        color: LibraryPalette.muted
        font.pixelSize: 12
    }
    LibraryEmptyState {
        objectName: "noLessons"
        visible: view.list.content === "empty"
        anchors.fill: parent
        title: "No lessons yet."
        text: "Finish a live guide and press Save as lesson, or say \u201Csave this as a lesson called export the deck\u201D. Vimsel can replay it later without the AI."
        art: Component { LibraryEmptyIcon { systemImage: "play.rectangle"; sky: true } }
    }
    UndoBar {
        objectName: "lessonUndoBar"
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 22
        shown: view.list.undoShown
        text: view.list.undoText
        onUndo: view.list.undo()
    }
}
