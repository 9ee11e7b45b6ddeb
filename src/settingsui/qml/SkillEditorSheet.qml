import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import QtQuick.Templates as T
import Vimsel.Kit
import Vimsel.SettingsUi

// The skill editor: a sheet 560 wide over the window, open while the page
// has an editor. Escape cancels; it has no other way out of its own.
Popup {
    id: sheet
    property SkillEditorModel editor
    parent: T.Overlay.overlay
    anchors.centerIn: parent
    width: 560
    modal: true
    focus: true
    padding: 22
    closePolicy: Popup.CloseOnEscape
    // Open exactly while the page has an editor; Escape cancels it.
    onEditorChanged: editor ? open() : close()
    onClosed: if (editor) editor.cancel()

    background: Rectangle {
        color: WindowPalette.page
        radius: 12
        border.width: 1
        border.color: WindowPalette.line
    }
    contentItem: ColumnLayout {
        spacing: 14
        Text {
            objectName: "editorTitle"
            text: sheet.editor ? sheet.editor.title : ""
            textFormat: Text.PlainText
            color: WindowPalette.text
            font.family: SettingsKit.brandFamily
            font.pixelSize: 22
            font.weight: Font.ExtraBold
        }
        RowLayout {
            Layout.fillWidth: true
            spacing: 10
            ColumnLayout {
                Layout.fillWidth: true
                Layout.preferredWidth: 1
                Layout.alignment: Qt.AlignTop
                spacing: 4
                SettingsItemLabel { text: "Name" }
                SettingsField {
                    objectName: "skillName"
                    Layout.fillWidth: true
                    placeholder: "Name"
                    text: sheet.editor ? sheet.editor.name : ""
                    onEdited: text => sheet.editor.name = text
                }
            }
            ColumnLayout {
                Layout.fillWidth: true
                Layout.preferredWidth: 1
                Layout.alignment: Qt.AlignTop
                spacing: 4
                SettingsItemLabel { text: "One-line summary" }
                SettingsField {
                    objectName: "skillSummary"
                    Layout.fillWidth: true
                    placeholder: "One-line summary"
                    text: sheet.editor ? sheet.editor.summary : ""
                    onEdited: text => sheet.editor.summary = text
                }
            }
        }
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 4
            SettingsItemLabel { text: "Instructions" }
            SettingsEditor {
                objectName: "skillInstructions"
                Layout.fillWidth: true
                editorHeight: 112
                text: sheet.editor ? sheet.editor.instructions : ""
                onEdited: text => sheet.editor.instructions = text
            }
        }
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 4
            SettingsItemLabel { text: "Apps" }
            Rectangle {
                Layout.fillWidth: true
                implicitHeight: Math.max(34, appsRow.implicitHeight + 8)
                radius: 8
                color: WindowPalette.card
                border.width: 1
                border.color: WindowPalette.line
                Flow {
                    id: appsRow
                    anchors.fill: parent
                    anchors.leftMargin: 6
                    anchors.rightMargin: 6
                    anchors.topMargin: 4
                    spacing: 6
                    Repeater {
                        model: sheet.editor ? sheet.editor.apps : []
                        delegate: SettingsAppChip {
                            required property string modelData
                            appId: modelData
                            implicitHeight: 24
                            onRemoved: sheet.editor.removeApp(modelData)
                        }
                    }
                    SettingsMenu {
                        id: addApp
                        objectName: "addApp"
                        title: "Add app…"
                        onClicked: addApp.model = sheet.editor ? sheet.editor.appChoices() : []
                        entry: MenuItem {
                            required property var modelData
                            text: modelData.name
                            onTriggered: sheet.editor.addApp(modelData.id)
                        }
                    }
                }
            }
            Text {
                text: "Leave it empty for any app."
                textFormat: Text.PlainText
                color: WindowPalette.muted
                font.pixelSize: 11
            }
        }
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 4
            SettingsItemLabel { text: "Websites" }
            Rectangle {
                Layout.fillWidth: true
                implicitHeight: Math.max(34, sitesRow.implicitHeight + 8)
                radius: 8
                color: WindowPalette.card
                border.width: 1
                border.color: WindowPalette.line
                Flow {
                    id: sitesRow
                    anchors.fill: parent
                    anchors.leftMargin: 6
                    anchors.rightMargin: 6
                    anchors.topMargin: 4
                    spacing: 6
                    Repeater {
                        model: sheet.editor ? sheet.editor.sites : []
                        delegate: SettingsTag {
                            required property string modelData
                            text: modelData
                            implicitHeight: 24
                            removable: true
                            onRemoved: sheet.editor.removeSite(modelData)
                        }
                    }
                    SettingsInlineField {
                        objectName: "siteDraft"
                        width: 220
                        placeholder: "Add a site, e.g. docs.gimp.org"
                        font.pixelSize: 12
                        text: sheet.editor ? sheet.editor.siteDraft : ""
                        onEdited: text => sheet.editor.siteDraft = text
                        Keys.onReturnPressed: sheet.editor.addSites()
                        Keys.onEnterPressed: sheet.editor.addSites()
                    }
                }
            }
        }
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 4
            SettingsItemLabel { text: "Use for" }
            RowLayout {
                spacing: 18
                Repeater {
                    model: sheet.editor ? sheet.editor.useBoxes : []
                    delegate: AbstractButton {
                        id: box
                        required property var modelData
                        objectName: "use:" + modelData.use
                        checkable: false
                        Accessible.role: Accessible.CheckBox
                        Accessible.name: modelData.title
                        Accessible.checked: modelData.on
                        onClicked: sheet.editor.toggle(modelData.use)
                        implicitWidth: boxRow.implicitWidth
                        implicitHeight: boxRow.implicitHeight
                        contentItem: Item {}
                        background: RowLayout {
                            id: boxRow
                            spacing: 6
                            Rectangle {
                                implicitWidth: 14
                                implicitHeight: 14
                                radius: 3
                                color: box.modelData.on ? WindowPalette.accent : "transparent"
                                border.width: box.modelData.on ? 0 : 1
                                border.color: WindowPalette.muted
                                StrokeSymbol {
                                    anchors.fill: parent
                                    anchors.margins: 2
                                    visible: box.modelData.on
                                    name: "checkmark"
                                    color: WindowPalette.onAccent
                                }
                            }
                            Text {
                                text: box.modelData.title
                                textFormat: Text.PlainText
                                color: WindowPalette.text
                                font.pixelSize: 13
                            }
                        }
                    }
                }
            }
        }
        RowLayout {
            Layout.fillWidth: true
            spacing: 8
            SettingsButton {
                objectName: "deleteSkill"
                visible: sheet.editor !== null && sheet.editor.showsDelete
                small: true
                text: "Delete skill…"
                onClicked: confirmDelete.open()
            }
            Item { Layout.fillWidth: true }
            SettingsButton {
                objectName: "cancel"
                small: true
                text: "Cancel"
                onClicked: sheet.editor.cancel()
            }
            SettingsPrimaryButton {
                objectName: "saveSkill"
                text: "Save skill"
                enabled: sheet.editor !== null && sheet.editor.canSave
                onClicked: sheet.editor.save()
            }
        }
    }

    SettingsConfirm {
        id: confirmDelete
        title: sheet.editor ? sheet.editor.deleteTitle : ""
        message: "Vimsel stops using it everywhere. This can't be undone."
        confirm: "Delete skill"
        cancel: "Cancel"
        onConfirmed: sheet.editor.remove()
    }
}
