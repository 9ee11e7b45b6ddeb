import QtQuick
import QtQuick.Layouts
import Vimsel.Kit
import Vimsel.Notch

// Results waiting: the front card with a pager, the others to bring
// forward, and the hint.
ColumnLayout {
    id: section
    required property HomeView view
    spacing: 10

    RowLayout {
        Layout.preferredWidth: 368
        Layout.preferredHeight: 26
        IslandLabel { text: "Waiting for you" }
        Item { Layout.fillWidth: true }
        Rectangle {
            visible: section.view.deckCount >= 2
            implicitWidth: pager.implicitWidth + 6
            implicitHeight: 26
            radius: 13
            color: NotchKit.raisedFill
            RowLayout {
                id: pager
                anchors.centerIn: parent
                spacing: 2
                Item {
                    Layout.preferredWidth: 22
                    Layout.preferredHeight: 22
                    Accessible.role: Accessible.Button
                    Accessible.name: "Previous result"
                    Accessible.onPressAction: section.view.stepDeck(-1)
                    StrokeSymbol {
                        anchors.centerIn: parent
                        width: 10
                        height: 10
                        name: "chevron.left"
                        pointSize: 14
                        color: NotchKit.mutedText
                    }
                    MouseArea { anchors.fill: parent; onClicked: section.view.stepDeck(-1) }
                }
                Text {
                    text: section.view.pagerText
                    color: NotchKit.white
                    font.pixelSize: 12
                    font.weight: Font.DemiBold
                }
                Item {
                    Layout.preferredWidth: 22
                    Layout.preferredHeight: 22
                    Accessible.role: Accessible.Button
                    Accessible.name: "Next result"
                    Accessible.onPressAction: section.view.stepDeck(1)
                    StrokeSymbol {
                        anchors.centerIn: parent
                        width: 10
                        height: 10
                        name: "chevron.right"
                        pointSize: 14
                        color: NotchKit.white
                    }
                    MouseArea { anchors.fill: parent; onClicked: section.view.stepDeck(1) }
                }
            }
        }
    }

    // The front card: the results' compact card, handed in by its URL;
    // sideways two-finger swipes over it page the deck.
    Loader {
        id: front
        objectName: "frontCard"
        Layout.preferredWidth: 368
        active: section.view.deckCount > 0
        source: section.view.frontCardView
        Binding {
            target: front.item
            property: "look"
            value: section.view.frontCardModel
            when: front.status === Loader.Ready
        }
        SwipeCatcher {
            objectName: "swipes"
            anchors.fill: parent
            onStepped: (delta) => section.view.stepDeck(delta)
        }
    }

    ColumnLayout {
        visible: section.view.deckCount > 1
        spacing: 8
        Text {
            text: section.view.moreText
            color: NotchKit.mutedText
            font.pixelSize: 12
            font.weight: Font.DemiBold
        }
        // In a positioner: a Qt 6.4 layout moved before its polish reads freed delegates.
        Column {
            spacing: 8
            Repeater {
                model: section.view.otherCards
                Rectangle {
                    required property var modelData
                    implicitWidth: otherRow.implicitWidth + 20
                    implicitHeight: otherRow.implicitHeight + 18
                    radius: 12
                    color: NotchKit.cardFill
                    border.color: NotchKit.edge
                    border.width: 1
                    Accessible.role: Accessible.Button
                    Accessible.name: modelData.bringLabel
                    Accessible.onPressAction: section.view.bringToFront(modelData.id)
                    RowLayout {
                        id: otherRow
                        anchors.centerIn: parent
                        spacing: 8
                        JobDialGlyph {
                            done: modelData.done
                            steps: modelData.steps
                            failed: modelData.failed
                            ticks: true
                            Layout.preferredWidth: 16
                            Layout.preferredHeight: 14
                        }
                        Text {
                            text: modelData.title
                            textFormat: Text.PlainText
                            color: NotchKit.white
                            font.pixelSize: 12
                            font.weight: Font.DemiBold
                            elide: Text.ElideRight
                            maximumLineCount: 1
                            Layout.maximumWidth: 300
                        }
                    }
                    MouseArea { anchors.fill: parent; onClicked: section.view.bringToFront(modelData.id) }
                }
            }
        }
    }

    WrapText {
        lineWidth: 368
        text: section.view.deckHint
        lineHeight: 1.15
    }
}
