import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import QtQuick.Templates as T
import Vimsel.Cards
import Vimsel.Kit
import Vimsel.Library

// The sheet of a rendered printable guide: its first pages, its facts, and
// Save to Downloads (Return) or Cancel (Escape).
Popup {
    id: popup
    required property LessonExportSheetModel sheet
    property bool finished: false

    parent: T.Overlay.overlay
    anchors.centerIn: parent
    width: 440
    modal: true
    focus: true
    padding: 22
    closePolicy: Popup.CloseOnEscape
    onClosed: {
        if (!finished) {
            finished = true
            if (sheet)
                sheet.cancel()
        }
    }

    function save() {
        if (finished)
            return
        finished = true
        sheet.save()
    }

    Shortcut {
        sequences: ["Return", "Enter"]
        enabled: popup.opened
        onActivated: popup.save()
    }

    background: Rectangle {
        objectName: "sheetPaper"
        color: LibraryPalette.sheetPaper
        radius: 12
        border.width: 1
        border.color: LibraryPalette.hairline
    }
    contentItem: ColumnLayout {
        spacing: 14
        Text {
            objectName: "sheetTitle"
            Layout.fillWidth: true
            text: "Save a printable guide."
            textFormat: Text.PlainText
            color: LibraryPalette.ink
            font.family: SettingsKit.brandFamily
            font.pixelSize: 17
            font.bold: true
            font.letterSpacing: -0.17
        }
        Row {
            objectName: "previews"
            spacing: 10
            Repeater {
                model: popup.sheet ? popup.sheet.previews : []
                Rectangle {
                    required property var modelData
                    objectName: "preview"
                    width: 60
                    height: 85
                    color: "white"
                    border.width: 1
                    border.color: LibraryPalette.dashGrey
                    Accessible.ignored: true
                    ThumbnailItem {
                        anchors.fill: parent
                        anchors.margins: 1
                        fits: true
                        image: parent.modelData
                    }
                }
            }
        }
        Text {
            objectName: "facts"
            Layout.fillWidth: true
            text: popup.sheet ? popup.sheet.facts : ""
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            lineHeightMode: Text.FixedHeight
            lineHeight: 19
            color: LibraryPalette.secondary
            font.pixelSize: 13
        }
        RowLayout {
            Layout.fillWidth: true
            spacing: 8
            Item { Layout.fillWidth: true }
            SettingsButton {
                objectName: "cancel"
                text: "Cancel"
                onClicked: popup.close()
            }
            BrandProminentButton {
                objectName: "save"
                text: "Save to Downloads"
                onClicked: popup.save()
            }
        }
    }
}
