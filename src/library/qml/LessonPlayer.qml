import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Vimsel.Cards
import Vimsel.Kit
import Vimsel.Library

// One lesson beside the list: its title and task, the scrubber and steps
// to choose where to start, Play (Ctrl+Return), Export PDF and Delete.
Item {
    id: view
    required property LessonPlayerModel player

    ColumnLayout {
        anchors.fill: parent
        spacing: 14

        ColumnLayout {
            Layout.fillWidth: true
            spacing: 4
            Text {
                objectName: "playerTitle"
                Layout.fillWidth: true
                text: view.player.title
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                color: LibraryPalette.ink
                font.family: SettingsKit.brandFamily
                font.pixelSize: 20
                font.weight: Font.Black
            }
            Text {
                objectName: "playerSubtitle"
                Layout.fillWidth: true
                visible: text.length > 0
                text: view.player.subtitle
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                color: LibraryPalette.muted
                font.pixelSize: 12
            }
        }
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 8
            LessonScrubber {
                objectName: "scrubber"
                Layout.fillWidth: true
                player: view.player
            }
            Text {
                objectName: "stepLine"
                text: view.player.stepLine
                textFormat: Text.PlainText
                color: LibraryPalette.muted
                font.pixelSize: 12
            }
        }
        ListView {
            id: steps
            objectName: "steps"
            Layout.fillWidth: true
            Layout.fillHeight: true
            clip: true
            spacing: 4
            model: view.player.steps
            boundsBehavior: Flickable.StopAtBounds
            // The chosen step's row comes to the middle.
            Connections {
                target: view.player
                function onStepChanged() {
                    const from = steps.contentY
                    steps.positionViewAtIndex(view.player.step, ListView.Center)
                    const to = steps.contentY
                    steps.contentY = from
                    centring.to = to
                    centring.restart()
                }
            }
            NumberAnimation { id: centring; target: steps; property: "contentY"; duration: 250; easing.type: Easing.InOutQuad }
            delegate: AbstractButton {
                id: row
                required property var modelData
                required property int index
                readonly property bool current: index === view.player.step
                objectName: "stepRow"
                width: ListView.view.width
                implicitHeight: rowContent.implicitHeight + 12
                Accessible.name: modelData.text
                onClicked: view.player.step = index
                background: Rectangle {
                    radius: 10
                    color: row.current ? LibraryPalette.peach : "transparent"
                }
                contentItem: RowLayout {
                    id: rowContent
                    spacing: 10
                    Rectangle {
                        objectName: "stepDisc"
                        Layout.leftMargin: 8
                        Layout.preferredWidth: 22
                        Layout.preferredHeight: 22
                        radius: 11
                        color: row.current ? LibraryPalette.orange : LibraryPalette.paper
                        Text {
                            anchors.centerIn: parent
                            text: row.modelData.number
                            textFormat: Text.PlainText
                            color: row.current ? LibraryPalette.darkInk : LibraryPalette.secondary
                            font.pixelSize: 12
                            font.bold: true
                        }
                    }
                    ColumnLayout {
                        Layout.fillWidth: true
                        Layout.topMargin: 6
                        Layout.bottomMargin: 6
                        spacing: 2
                        Text {
                            objectName: "stepText"
                            Layout.fillWidth: true
                            text: row.modelData.text
                            textFormat: Text.PlainText
                            wrapMode: Text.Wrap
                            color: LibraryPalette.ink
                            font.pixelSize: 13
                            font.bold: row.current
                        }
                        Text {
                            objectName: "stepLabel"
                            Layout.fillWidth: true
                            visible: row.modelData.label.length > 0
                            text: row.modelData.label
                            textFormat: Text.PlainText
                            wrapMode: Text.Wrap
                            color: row.current ? LibraryPalette.secondary : LibraryPalette.muted
                            font.pixelSize: 12
                        }
                    }
                    Item {
                        Layout.rightMargin: 8
                        Layout.preferredWidth: 88
                        Layout.preferredHeight: 54
                        Accessible.ignored: true
                        Rectangle {
                            anchors.fill: parent
                            visible: row.modelData.hasPicture
                            radius: 6
                            clip: true
                            color: LibraryPalette.surface
                            ThumbnailItem {
                                objectName: "stepPicture"
                                anchors.fill: parent
                                image: view.player.picture(row.index)
                            }
                            Rectangle {
                                anchors.fill: parent
                                radius: 6
                                color: "transparent"
                                border.width: 1
                                border.color: LibraryPalette.hairline
                            }
                        }
                        Text {
                            objectName: "noPicture"
                            anchors.verticalCenter: parent.verticalCenter
                            width: 88
                            visible: !row.modelData.hasPicture
                            text: "No picture"
                            textFormat: Text.PlainText
                            color: LibraryPalette.muted
                            font.pixelSize: 12
                        }
                    }
                }
            }
        }
        RowLayout {
            Layout.fillWidth: true
            spacing: 8
            BrandProminentButton {
                id: play
                objectName: "play"
                text: view.player.playLabel
                implicitWidth: playFace.implicitWidth + 2 * look.paddingX
                implicitHeight: playFace.implicitHeight + 2 * look.paddingY
                onClicked: view.player.play()
                contentItem: Row {
                    id: playFace
                    spacing: 6
                    StrokeSymbol {
                        anchors.verticalCenter: parent.verticalCenter
                        width: 13
                        height: 13
                        name: "play.circle"
                        color: BrandColors.buttonLabel
                    }
                    Text {
                        objectName: "playLabel"
                        anchors.verticalCenter: parent.verticalCenter
                        text: play.text
                        textFormat: Text.PlainText
                        color: BrandColors.buttonLabel
                        font.pixelSize: 13
                        font.weight: Font.DemiBold
                    }
                }
            }
            SettingsButton {
                objectName: "exportPDF"
                small: true
                text: "Export PDF"
                ToolTip.visible: hovered
                ToolTip.text: "Shows the printable guide before it saves"
                ToolTip.delay: 600
                onClicked: view.player.exportPDF()
            }
            Item { Layout.fillWidth: true }
            AbstractButton {
                objectName: "deleteLesson"
                implicitWidth: 32
                implicitHeight: 32
                Accessible.name: "Delete lesson"
                ToolTip.visible: hovered
                ToolTip.text: "Delete the lesson"
                ToolTip.delay: 600
                onClicked: view.player.remove()
                background: Rectangle {
                    radius: 16
                    color: LibraryPalette.paper
                }
                contentItem: Item {
                    StrokeSymbol {
                        anchors.centerIn: parent
                        width: 13
                        height: 13
                        name: "trash"
                        color: LibraryPalette.secondary
                    }
                }
            }
        }
        RowLayout {
            Layout.fillWidth: true
            spacing: 4
            Repeater {
                model: view.player.hintCaps
                SettingsKey {
                    required property string modelData
                    Layout.alignment: Qt.AlignTop
                    text: modelData
                }
            }
            Text {
                objectName: "hint"
                Layout.fillWidth: true
                text: "plays from the chosen step. Delete removes the lesson at once, with Undo."
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                color: LibraryPalette.muted
                font.pixelSize: 12
            }
        }
    }
    Shortcut {
        sequences: ["Ctrl+Return", "Ctrl+Enter"]
        onActivated: view.player.play()
    }
    Loader {
        objectName: "exportSheet"
        active: view.player.sheet !== null
        sourceComponent: LessonExportSheet {
            sheet: view.player.sheet
            Component.onCompleted: open()
        }
    }
}
