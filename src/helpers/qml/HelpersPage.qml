import QtQuick
import QtQuick.Layouts
import Vimsel.Kit
import Vimsel.Helpers

// The Helpers page: the helpers as tiles, the rail's switch, today's
// ideas, the organiser, and the editor sheet while one is open.
SettingsPage {
    id: page
    required property HelpersPageModel model
    title: "Helpers."
    lede: "Background agents with their own folder and memory."

    trailing: [
        BrandProminentButton {
            objectName: "newHelper"
            Layout.alignment: Qt.AlignVCenter
            text: "New helper"
            onClicked: page.model.newHelper()
        }
    ]

    Text {
        Layout.fillWidth: true
        Layout.topMargin: -4
        text: "Give one a task by voice (\u201cask Scout to compare CRM prices\u201d) or from the dock on the right edge of your screen. Each task teaches it something it keeps."
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        lineHeightMode: Text.FixedHeight
        lineHeight: 17
        color: WindowPalette.text2
        font.pixelSize: 12
    }

    SettingsGroup {
        objectName: "noHelpers"
        visible: page.model.tileRows.length === 0
        ColumnLayout {
            Layout.fillWidth: true
            Layout.margins: 14
            spacing: 10
            Text {
                text: "No helpers yet."
                textFormat: Text.PlainText
                color: WindowPalette.text
                font.pixelSize: 13
                font.weight: Font.DemiBold
            }
            Text {
                Layout.fillWidth: true
                text: "A helper keeps its own folder and memory, so it gets better at one kind of job. Start with one you would hand to a colleague."
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                color: WindowPalette.muted
                font.pixelSize: 12
            }
        }
    }

    ColumnLayout {
        objectName: "tiles"
        visible: page.model.tileRows.length > 0
        Layout.fillWidth: true
        spacing: 12
        Repeater {
            model: page.model.tileRows
            delegate: RowLayout {
                id: tileRow
                required property var modelData
                Layout.fillWidth: true
                spacing: 12
                Repeater {
                    model: tileRow.modelData
                    delegate: Item {
                        id: cell
                        required property var modelData
                        Layout.fillWidth: true
                        Layout.preferredWidth: 1
                        Layout.fillHeight: true
                        implicitHeight: tile.visible ? tile.implicitHeight : 0
                        HelperTile {
                            id: tile
                            visible: cell.modelData.id !== undefined
                            anchors.fill: parent
                            helper: cell.modelData
                            onPin: on => page.model.pin(cell.modelData.id, on)
                            onEdit: page.model.edit(cell.modelData.id)
                        }
                    }
                }
            }
        }
    }

    SettingsGroup {
        SettingsToggle {
            objectName: "railSwitch"
            label: "Show pinned helpers on the right edge of the screen"
            on: page.model.dockOn
            onToggled: value => page.model.dockOn = value
        }
    }

    TodaysIdeasCard {
        Layout.fillWidth: true
        ideas: page.model.ideas
    }

    JobOrganizerCard {
        Layout.fillWidth: true
        organizer: page.model.organizer
    }

    Loader {
        objectName: "editorSheet"
        active: page.model.editor !== null
        sourceComponent: Item {
            HelperEditorSheet {
                editor: page.model.editor
            }
        }
    }
}
