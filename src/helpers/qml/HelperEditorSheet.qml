import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import QtQuick.Templates as T
import Vimsel.Kit
import Vimsel.Helpers

// The sheet that makes or edits a helper. Escape cancels; Return saves
// while the name is not empty. In a window too low for it the fields
// scroll, and the buttons stay in view below them.
Popup {
    id: sheet
    required property HelperEditorModel editor
    readonly property color labelColour: Qt.rgba(63 / 255, 63 / 255, 73 / 255, 1)
    readonly property color titleColour: Qt.rgba(22 / 255, 22 / 255, 29 / 255, 1)
    // The room the window leaves, a margin above and below.
    readonly property real room: parent ? parent.height - 2 * 24 : implicitHeight

    parent: T.Overlay.overlay
    anchors.centerIn: parent
    width: 540
    height: Math.min(implicitHeight, room)
    modal: true
    focus: true
    visible: true
    padding: 22
    closePolicy: Popup.NoAutoClose
    background: Rectangle {
        color: Qt.rgba(251 / 255, 251 / 255, 248 / 255, 1)
        radius: 12
        border.width: 1
        border.color: WindowPalette.line
    }
    Shortcut {
        sequence: "Esc"
        enabled: !confirm.visible
        onActivated: sheet.editor.cancel()
    }
    Shortcut {
        sequences: ["Return", "Enter"]
        // Return in the instructions starts a new line there.
        enabled: sheet.editor.canSave && !confirm.visible && !sheet.within(content.Window.activeFocusItem, instructions)
        onActivated: sheet.editor.save()
    }

    function within(item, ancestor) {
        for (let at = item; at; at = at.parent) {
            if (at === ancestor)
                return true
        }
        return false
    }

    // The field that takes the focus is scrolled into view.
    Connections {
        target: content.Window
        function onActiveFocusItemChanged() {
            const item = content.Window.activeFocusItem
            if (item && sheet.within(item, fields))
                sheet.reveal(item)
        }
    }
    function reveal(item) {
        const flick = scroller.contentItem
        const top = item.mapToItem(fields, 0, 0).y
        const bottom = top + item.height
        if (top < flick.contentY)
            flick.contentY = top
        else if (bottom > flick.contentY + flick.height)
            flick.contentY = Math.min(bottom - flick.height, fields.height - flick.height)
    }

    contentItem: ColumnLayout {
        id: content
        spacing: 14

        ScrollView {
            id: scroller
            objectName: "sheetScroller"
            Layout.fillWidth: true
            Layout.fillHeight: true
            Layout.preferredHeight: fields.implicitHeight
            contentWidth: availableWidth
            clip: true
            ScrollBar.horizontal.policy: ScrollBar.AlwaysOff

            ColumnLayout {
                id: fields
                width: scroller.availableWidth
                spacing: 14

                Text {
                    objectName: "sheetTitle"
                    visible: sheet.editor.isNew
                    text: "New helper"
                    textFormat: Text.PlainText
                    color: sheet.titleColour
                    font.family: SettingsKit.brandFamily
                    font.pixelSize: 22
                    font.weight: Font.Bold
                }
                RowLayout {
                    Layout.fillWidth: true
                    spacing: 16
                    HelperAvatar {
                        objectName: "avatar"
                        Layout.alignment: Qt.AlignTop
                        symbol: sheet.editor.symbol
                        size: 56
                    }
                    ColumnLayout {
                        objectName: "lookPicker"
                        visible: sheet.editor.changingLook
                        Layout.fillWidth: true
                        spacing: 8
                        Text {
                            text: "Look"
                            textFormat: Text.PlainText
                            color: sheet.labelColour
                            font.pixelSize: 12
                            font.weight: Font.DemiBold
                        }
                        GridLayout {
                            Layout.fillWidth: true
                            columns: 6
                            columnSpacing: 6
                            rowSpacing: 6
                            Repeater {
                                model: sheet.editor.glyphs
                                delegate: AbstractButton {
                                    id: glyphButton
                                    required property var modelData
                                    readonly property bool chosen: modelData.name === sheet.editor.glyph
                                    objectName: "glyph-" + modelData.name
                                    Layout.fillWidth: true
                                    implicitHeight: 34
                                    Accessible.name: modelData.label
                                    Accessible.selected: chosen
                                    onClicked: sheet.editor.setGlyph(modelData.name)
                                    background: Rectangle {
                                        radius: 10
                                        color: glyphButton.chosen ? Qt.rgba(1, 232 / 255, 220 / 255, 1) : "white"
                                        border.width: glyphButton.chosen ? 2 : 1
                                        border.color: glyphButton.chosen ? Qt.rgba(232 / 255, 84 / 255, 26 / 255, 1)
                                                                         : Qt.rgba(217 / 255, 217 / 255, 210 / 255, 1)
                                    }
                                    contentItem: Item {
                                        HelperGlyphView {
                                            anchors.centerIn: parent
                                            width: 16
                                            height: 16
                                            glyph: glyphButton.modelData.name
                                            color: glyphButton.chosen ? sheet.titleColour : sheet.labelColour
                                        }
                                    }
                                }
                            }
                        }
                        RowLayout {
                            Layout.leftMargin: -3
                            spacing: 8
                            Repeater {
                                model: sheet.editor.pastels
                                delegate: AbstractButton {
                                    id: swatch
                                    required property var modelData
                                    readonly property bool chosen: modelData.name === sheet.editor.pastel
                                    objectName: "pastel-" + modelData.name
                                    implicitWidth: 32
                                    implicitHeight: 32
                                    Accessible.name: modelData.label
                                    Accessible.selected: chosen
                                    onClicked: sheet.editor.setPastel(modelData.name)
                                    background: Rectangle {
                                        radius: 16
                                        color: "transparent"
                                        border.width: swatch.chosen ? 2 : 0
                                        border.color: Qt.rgba(232 / 255, 84 / 255, 26 / 255, 1)
                                        Rectangle {
                                            anchors.centerIn: parent
                                            width: 26
                                            height: 26
                                            radius: 13
                                            color: swatch.modelData.fill
                                            border.width: swatch.chosen ? 0 : 1
                                            border.color: swatch.modelData.edge
                                        }
                                    }
                                    contentItem: Item {}
                                }
                            }
                        }
                    }
                    ColumnLayout {
                        objectName: "identity"
                        visible: !sheet.editor.changingLook
                        Layout.fillWidth: true
                        Layout.topMargin: 6
                        spacing: 3
                        Text {
                            objectName: "shownName"
                            Layout.fillWidth: true
                            text: sheet.editor.shownName
                            textFormat: Text.PlainText
                            elide: Text.ElideRight
                            color: sheet.titleColour
                            font.family: SettingsKit.brandFamily
                            font.pixelSize: 22
                            font.weight: Font.Bold
                        }
                        RowLayout {
                            spacing: 6
                            Text {
                                text: sheet.editor.runSummary + " \u00b7"
                                textFormat: Text.PlainText
                                color: WindowPalette.muted
                                font.pixelSize: 12
                            }
                            SettingsLinkButton {
                                objectName: "changeLook"
                                text: "Change look"
                                onClicked: sheet.editor.changeLook()
                            }
                        }
                    }
                }

                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: 5
                    Text {
                        text: "Name"
                        textFormat: Text.PlainText
                        color: sheet.labelColour
                        font.pixelSize: 12
                        font.weight: Font.DemiBold
                    }
                    SettingsField {
                        objectName: "nameField"
                        Layout.fillWidth: true
                        placeholder: "Name"
                        prompt: "Planner"
                        text: sheet.editor.name
                        onEdited: value => sheet.editor.name = value
                    }
                }
                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: 5
                    Text {
                        text: "What it does, in one line"
                        textFormat: Text.PlainText
                        color: sheet.labelColour
                        font.pixelSize: 12
                        font.weight: Font.DemiBold
                    }
                    SettingsField {
                        objectName: "roleField"
                        Layout.fillWidth: true
                        placeholder: "What it does, in one line"
                        prompt: "Plans trips and offsites around your calendar."
                        text: sheet.editor.role
                        onEdited: value => sheet.editor.role = value
                    }
                }
                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: 5
                    Text {
                        text: "How it should work"
                        textFormat: Text.PlainText
                        color: sheet.labelColour
                        font.pixelSize: 12
                        font.weight: Font.DemiBold
                    }
                    SettingsEditor {
                        id: instructions
                        objectName: "instructionsField"
                        Layout.fillWidth: true
                        editorHeight: 112
                        text: sheet.editor.instructions
                        onEdited: value => sheet.editor.instructions = value
                    }
                }
                RowLayout {
                    Layout.fillWidth: true
                    Layout.minimumHeight: 36
                    spacing: 16
                    SettingsRowText {
                        Layout.fillWidth: true
                        label: "Pinned to the screen edge"
                        detail: sheet.editor.isNew ? "Shows it on the helpers rail." : ""
                    }
                    SettingsSwitch {
                        objectName: "pinSwitch"
                        label: "Pinned to the screen edge"
                        on: sheet.editor.pinned
                        onToggled: value => sheet.editor.pinned = value
                    }
                }
                HelperMemorySection {
                    visible: !sheet.editor.isNew
                    Layout.fillWidth: true
                    editor: sheet.editor
                }
            }
        }
        RowLayout {
            Layout.fillWidth: true
            Layout.topMargin: 6
            spacing: 8
            SettingsButton {
                objectName: "delete"
                visible: !sheet.editor.isNew
                small: true
                text: "Delete\u2026"
                onClicked: confirm.open()
            }
            SettingsButton {
                objectName: "openFolder"
                visible: !sheet.editor.isNew
                small: true
                text: "Open folder"
                onClicked: sheet.editor.openFolder()
            }
            Item {
                Layout.fillWidth: true
            }
            SettingsButton {
                objectName: "cancel"
                small: true
                text: "Cancel"
                onClicked: sheet.editor.cancel()
            }
            BrandProminentButton {
                objectName: "confirm"
                text: sheet.editor.confirmLabel
                enabled: sheet.editor.canSave
                onClicked: sheet.editor.save()
            }
        }
    }

    SettingsConfirm {
        id: confirm
        objectName: "deleteConfirm"
        title: sheet.editor.deleteTitle
        message: sheet.editor.deleteMessage
        confirm: sheet.editor.deleteLabel
        onConfirmed: sheet.editor.confirmDelete()
    }
}
