import QtQuick
import QtQuick.Controls.Basic
import Vimsel.Kit
import Vimsel.Library

// One saved drawing: its picture on dotted paper with the kind and the
// star, the marked title, the date, the question, and its actions. The
// face draws the picture, the badge, the star and the actions at rest;
// the actions' controls are made while the card is hovered or holds the
// focus, so a page of cards makes few objects.
Item {
    id: card
    required property var item
    required property LibraryPageModel pageModel
    readonly property bool hover: hoverWatch.hovered
    // Set by the controls while their menu is open.
    property bool controlsHeld: false
    // The controls' loader is a focus scope: its focus is theirs.
    readonly property bool inUse: hover || activeFocus || controls.activeFocus || controlsHeld

    // Tab reaches the card, then its controls.
    activeFocusOnTab: true
    Accessible.role: Accessible.ListItem
    Accessible.name: card.item.title
    Accessible.focusable: true
    Accessible.onPressAction: card.forceActiveFocus()
    // Shift+Tab onto an earlier card lands on its last control, as Tab
    // from there would leave it.
    Keys.onBacktabPressed: event => {
        const before = card.nextItemInFocusChain(false)
        event.accepted = card.activeFocus && before !== null && before.focusLastControl !== undefined
        if (event.accepted)
            before.focusLastControl()
    }

    function focusLastControl() {
        card.forceActiveFocus(Qt.BacktabFocusReason)
        controls.item.lastControl.forceActiveFocus(Qt.BacktabFocusReason)
    }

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
        id: inside
        anchors.fill: parent
        anchors.margins: 10

        LibraryCardFace {
            id: face
            objectName: "face"
            anchors.fill: parent
            sketch: card.item.sketch
            hasPicture: card.item.hasPicture
            // Read from the page's model: a picture kept in the card's
            // map does not come through a delegate's property.
            image: card.pageModel.picture(card.item?.id ?? "")
            badge: card.item.badge
            starred: card.item.starred
            hovered: card.inUse
            actions: ["Show on screen", "Present"]
            controlsMade: controls.status === Loader.Ready
        }

        Item {
            id: titleBox
            x: 2
            y: face.pictureHeight + 10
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

        Loader {
            id: controls
            objectName: "controls"
            anchors.fill: parent
            active: card.inUse && card.visible
            sourceComponent: controlsMaker
        }
    }

    Component {
        id: controlsMaker
        Item {
            readonly property bool held: more.menu?.visible ?? false
            readonly property Item lastControl: more
            onHeldChanged: card.controlsHeld = held
            Component.onDestruction: card.controlsHeld = false

            SettingsFocusRing {
                parent: card
                visible: card.activeFocus
                frameRadius: 14
            }
            // Over the face's star, which it draws.
            AbstractButton {
                objectName: "star"
                x: face.starFrame.x
                y: face.starFrame.y
                width: face.starFrame.width
                height: face.starFrame.height
                Accessible.name: card.item.starLabel
                ToolTip.visible: hovered
                ToolTip.text: card.item.starHelp
                ToolTip.delay: 600
                onClicked: card.pageModel.toggleStar(card.item.id)
            }
            Row {
                anchors.verticalCenter: more.verticalCenter
                spacing: 6
                SettingsButton {
                    objectName: "showOnScreen"
                    small: true
                    text: face.actions[0]
                    ToolTip.visible: hovered
                    ToolTip.text: "Builds it in again on the display under your pointer"
                    ToolTip.delay: 600
                    onClicked: card.pageModel.present(card.item.id, false)
                }
                SettingsButton {
                    objectName: "presentButton"
                    small: true
                    text: face.actions[1]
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
                // The menu is made on its first opening.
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
            }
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
