import QtQuick
import QtQuick.Controls.Basic
import Vimsel.Boards
import Vimsel.Cards
import Vimsel.Kit
import Vimsel.Library

// One saved drawing: its picture on dotted paper with the kind and the
// star, the marked title, the date, the question, and its actions.
Item {
    id: card
    required property var item
    required property LibraryPageModel pageModel
    readonly property bool hover: hoverWatch.hovered

    HoverHandler { id: hoverWatch }

    Rectangle {
        anchors.fill: parent
        anchors.topMargin: 4
        anchors.bottomMargin: -4
        radius: 14
        color: LibraryPalette.ink
        opacity: card.hover ? 0.05 : 0
        Behavior on opacity { NumberAnimation { duration: 150; easing.type: Easing.OutCubic } }
    }
    Rectangle {
        objectName: "cardFill"
        anchors.fill: parent
        radius: 14
        color: LibraryPalette.surface
        border.width: 1
        border.color: card.hover ? LibraryPalette.grey : LibraryPalette.hairline
        Behavior on border.color { ColorAnimation { duration: 150; easing.type: Easing.OutCubic } }
    }

    // Placed by hand: the grid gives every card the same size.
    Item {
        anchors.fill: parent
        anchors.margins: 10

        Rectangle {
            id: picture
            objectName: "picture"
            width: parent.width
            height: 150
            radius: 10
            clip: true
            color: card.item.sketch ? LibraryPalette.skyTint : LibraryPalette.paper
            DotPaper {
                anchors.fill: parent
                spacing: 14
                dot: 1
                radius: 10
                color: card.item.sketch ? LibraryPalette.skyDots : LibraryPalette.boardDots
            }
            ThumbnailItem {
                objectName: "thumbnail"
                visible: card.item.hasPicture
                anchors.fill: parent
                anchors.margins: card.item.sketch ? 6 : 8
                fits: true
                // Read from the page's model: a picture kept in the card's
                // map does not come through a delegate's property.
                image: card.pageModel.picture(card.item?.id ?? "")
            }
            StrokeSymbol {
                objectName: "placeholder"
                visible: !card.item.hasPicture
                anchors.centerIn: parent
                width: 30
                height: 30
                name: card.item.sketch ? "cube" : "rectangle.on.rectangle"
                color: card.item.sketch ? LibraryPalette.skyInk : LibraryPalette.grey
            }
            SettingsBadge {
                anchors.left: parent.left
                anchors.bottom: parent.bottom
                anchors.margins: 8
                text: card.item.badge
                tone: "grey"
            }
            AbstractButton {
                objectName: "star"
                anchors.right: parent.right
                anchors.top: parent.top
                anchors.margins: 8
                width: 28
                height: 28
                opacity: card.item.starred || card.hover ? 1 : 0
                Accessible.name: card.item.starLabel
                ToolTip.visible: hovered
                ToolTip.text: card.item.starHelp
                ToolTip.delay: 600
                onClicked: card.pageModel.toggleStar(card.item.id)
                background: Rectangle {
                    radius: 14
                    color: LibraryPalette.surface
                    border.width: 1
                    border.color: LibraryPalette.hairline
                }
                contentItem: Item {
                    StrokeSymbol {
                        anchors.centerIn: parent
                        width: 13
                        height: 13
                        name: card.item.starred ? "star.fill" : "star"
                        color: card.item.starred ? LibraryPalette.orange : LibraryPalette.muted
                    }
                }
            }
        }

        Item {
            id: titleBox
            x: 2
            y: picture.height + 10
            width: date.x - 8 - x
            height: titleRow.implicitHeight
            clip: true
            Row {
                id: titleRow
                objectName: "title"
                Repeater {
                    model: card.item.titleParts
                    Text {
                        required property var modelData
                        text: modelData.text
                        textFormat: Text.PlainText
                        color: LibraryPalette.ink
                        font.pixelSize: 13
                        font.bold: true
                        Rectangle {
                            z: -1
                            anchors.fill: parent
                            visible: parent.modelData.marked
                            color: LibraryPalette.butter
                        }
                    }
                }
            }
        }
        Text {
            id: date
            objectName: "date"
            x: parent.width - 2 - width
            anchors.verticalCenter: titleBox.verticalCenter
            text: card.item.date
            textFormat: Text.PlainText
            color: LibraryPalette.muted
            font.pixelSize: 12
        }
        Text {
            objectName: "question"
            visible: card.item.question.length > 0
            x: 2
            y: titleBox.y + titleBox.height + 3
            width: parent.width - 4
            text: card.item.question
            textFormat: Text.PlainText
            wrapMode: Text.WordWrap
            maximumLineCount: 2
            elide: Text.ElideRight
            color: LibraryPalette.muted
            font.pixelSize: 12
        }

        Row {
            anchors.verticalCenter: more.verticalCenter
            spacing: 6
            SettingsButton {
                objectName: "showOnScreen"
                small: true
                text: "Show on screen"
                ToolTip.visible: hovered
                ToolTip.text: "Builds it in again on the display under your pointer"
                ToolTip.delay: 600
                onClicked: card.pageModel.present(card.item.id, false)
            }
            SettingsButton {
                objectName: "presentButton"
                small: true
                text: "Present"
                onClicked: card.pageModel.present(card.item.id, true)
            }
        }
        AbstractButton {
            id: more
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            objectName: "more"
            implicitWidth: 32
            implicitHeight: 32
            Accessible.name: card.item.moreLabel
            ToolTip.visible: hovered
            ToolTip.text: card.item.moreLabel
            ToolTip.delay: 600
            // The menu is made on its first opening: a page has many cards.
            property Menu menu: null
            onClicked: {
                if (!menu)
                    menu = menuMaker.createObject(more)
                menu.popup(more, 0, more.height)
            }
            background: Rectangle { radius: 16; color: LibraryPalette.paper }
            contentItem: Item {
                StrokeSymbol {
                    anchors.centerIn: parent
                    width: 13
                    height: 13
                    name: "ellipsis"
                    color: LibraryPalette.secondary
                }
            }
            Component {
                id: menuMaker
                Menu {
                    id: menu
                    objectName: "menu"
                    Instantiator {
                        model: card.item.menu
                        // An entry, or a divider where the entry has no action.
                        MenuItem {
                            id: entry
                            required property var modelData
                            readonly property bool divider: modelData.action === undefined
                            text: modelData.title || ""
                            enabled: !divider
                            implicitHeight: divider ? 9 : 28
                            onTriggered: card.pageModel.act(card.item.id, modelData.action)
                            contentItem: Item {
                                Text {
                                    visible: !entry.divider
                                    anchors.verticalCenter: parent.verticalCenter
                                    text: entry.text
                                    textFormat: Text.PlainText
                                    color: LibraryPalette.ink
                                    font.pixelSize: 13
                                }
                                Rectangle {
                                    visible: entry.divider
                                    anchors.verticalCenter: parent.verticalCenter
                                    width: parent.width
                                    height: 1
                                    color: LibraryPalette.hairline
                                }
                            }
                        }
                        onObjectAdded: (index, entry) => menu.insertItem(index, entry)
                        onObjectRemoved: (index, entry) => menu.removeItem(entry)
                    }
                }
            }
        }
    }
}
