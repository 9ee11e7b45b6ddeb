import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import QtQuick.Templates as T
import Vimsel.Kit

// The confirmation sheet: a modal popup 440 wide over the window that opens
// on its cancel button and keeps the focus. Escape and the cancel button
// close it and run nothing; the confirm button closes it, then runs
// `confirmed`.
Popup {
    id: sheet
    property string title
    property string message
    property string confirm
    property string cancel: "Cancel"
    property string note
    signal confirmed()

    parent: T.Overlay.overlay
    anchors.centerIn: parent
    width: 440
    modal: true
    focus: true
    padding: 22
    closePolicy: Popup.CloseOnEscape
    onOpened: cancelButton.forceActiveFocus(Qt.TabFocusReason)

    background: Rectangle {
        color: WindowPalette.page
        radius: 12
        border.width: 1
        border.color: WindowPalette.line
    }
    contentItem: ColumnLayout {
        spacing: 14
        Text {
            objectName: "title"
            Layout.fillWidth: true
            text: sheet.title
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            color: WindowPalette.text
            font.family: SettingsKit.brandFamily
            font.pixelSize: 18
            font.weight: Font.ExtraBold
        }
        Text {
            objectName: "message"
            Layout.fillWidth: true
            text: sheet.message
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            color: WindowPalette.muted
            font.pixelSize: 13
        }
        Rectangle {
            objectName: "note"
            visible: sheet.note.length > 0
            Layout.fillWidth: true
            implicitHeight: noteText.implicitHeight + 20
            radius: 10
            color: SettingsKit.toneFill("peach")
            Text {
                id: noteText
                x: 12
                y: 10
                width: parent.width - 24
                text: sheet.note
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                color: SettingsKit.toneText("peach")
                font.pixelSize: 13 // 12.5 points, at the nearest whole pixel
            }
        }
        RowLayout {
            Layout.fillWidth: true
            spacing: 8
            Item { Layout.fillWidth: true }
            SettingsButton {
                id: cancelButton
                objectName: "cancel"
                text: sheet.cancel
                onClicked: sheet.close()
            }
            // A label that names something long wraps within the sheet: the
            // button may narrow below its label's width, never widen past it.
            BrandProminentButton {
                objectName: "confirm"
                wraps: true
                Layout.fillWidth: true
                Layout.maximumWidth: implicitWidth
                text: sheet.confirm
                onClicked: {
                    sheet.close()
                    sheet.confirmed()
                }
            }
        }
    }
}
