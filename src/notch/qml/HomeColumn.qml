import QtQuick
import QtQuick.Layouts
import Vimsel.Kit
import Vimsel.Notch

// The narrow home page: the heading, then the morning brief or the starter cards.
ColumnLayout {
    id: column
    required property HomeView view
    required property HomeMorphState state
    required property real columnWidth
    spacing: state.morning.length > 0 ? 16 : 18

    HomeHeading {
        view: column.view
        headingWidth: column.columnWidth
        line: column.view.subtitle
        size: 24
    }
    MorningBrief {
        visible: column.state.morning.length > 0
        view: column.view
        state: column.state
        briefWidth: column.columnWidth
    }
    RowLayout {
        visible: column.state.morning.length === 0 && column.view.starterHints
        spacing: 8
        Layout.preferredWidth: column.columnWidth
        Repeater {
            model: column.view.modeTiles
            Rectangle {
                required property var modelData
                Layout.preferredWidth: (column.columnWidth - 16) / 3
                Layout.maximumWidth: (column.columnWidth - 16) / 3
                Layout.fillHeight: true
                implicitHeight: tile.implicitHeight + 20
                radius: 12
                color: NotchKit.raisedFill
                Accessible.name: modelData.label
                ColumnLayout {
                    id: tile
                    x: 12
                    y: 10
                    width: parent.width - 24
                    spacing: 8
                    // Long key names wrap within the tile.
                    Flow {
                        Layout.fillWidth: true
                        spacing: 4
                        Repeater {
                            model: modelData.caps
                            NotchKeycap {
                                required property string modelData
                                text: modelData
                                fill: NotchKit.cardFill
                            }
                        }
                    }
                    ColumnLayout {
                        spacing: 1
                        Text { text: modelData.title; color: NotchKit.white; font.pixelSize: 12; font.weight: Font.DemiBold }
                        Text { text: modelData.line; color: NotchKit.mutedText; font.pixelSize: 11 }
                    }
                }
            }
        }
    }
    Rectangle {
        visible: column.state.morning.length === 0 && column.view.lastAnswer !== ""
        Layout.preferredWidth: column.columnWidth
        implicitHeight: answer.implicitHeight + 24
        radius: 14
        color: NotchKit.raisedFill
        ToolTipArea { text: "Open it in Library"; onActivated: column.view.openLastAnswer() }
        RowLayout {
            id: answer
            x: 14
            y: 12
            width: column.columnWidth - 28
            spacing: 12
            ColumnLayout {
                spacing: 4
                Layout.fillWidth: true
                NotchKind { text: column.view.lastAnswerLabel }
                WrapText {
                    lineWidth: column.columnWidth - 28 - 24
                    text: column.view.lastAnswer
                    color: NotchKit.white
                    font.pixelSize: 13
                    lineHeight: 1.2
                    maximumLineCount: 2
                    elide: Text.ElideRight
                }
            }
            StrokeSymbol {
                implicitWidth: 10
                implicitHeight: 10
                name: "chevron.right"
                pointSize: 13
                color: NotchKit.mutedText
            }
        }
    }
    Rectangle {
        visible: column.state.morning.length === 0 && column.view.jobsIntro
        Layout.preferredWidth: column.columnWidth
        implicitHeight: intro.implicitHeight + 20
        radius: 14
        color: NotchKit.raisedFill
        WrapText {
            id: intro
            x: 12
            y: 10
            lineWidth: column.columnWidth - 24
            text: "Ask for something that takes a while, like a summary of last week's notes, and it comes back here when it is done."
            color: NotchKit.white
            font.pixelSize: 13
            lineHeight: 1.2
        }
    }
    EarlierSection {
        visible: column.state.morning.length === 0 && column.view.earlier.length > 0
        view: column.view
        sectionWidth: column.columnWidth
    }
    RowLayout {
        visible: column.state.morning.length === 0 && column.state.pinned
        spacing: 0
        Text { text: "Stays until you press "; color: NotchKit.mutedText; font.pixelSize: 12 }
        NotchKeycap { text: "esc"; fill: NotchKit.raisedFill }
        Text { text: ", click outside or open Vimsel again."; color: NotchKit.mutedText; font.pixelSize: 12 }
    }
}
