import QtQuick
import QtQuick.Layouts
import Vimsel.Kit
import Vimsel.SettingsUi

// "Save recordings in": the folder, "Change…" with the folder dialog, the
// default link and "Show in file manager"; all wait while recordings move.
SettingsRow {
    id: folderRow
    required property RecordingsFolderRowModel model
    objectName: "recordingsFolder"

    leading: ColumnLayout {
        spacing: 2
        Text {
            text: "Save recordings in"
            color: WindowPalette.text
            font.pixelSize: 13
            font.weight: Font.Medium
        }
        Text {
            objectName: "folderNote"
            Layout.fillWidth: true
            text: folderRow.model.note
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            color: WindowPalette.muted
            font.pixelSize: 12
        }
        SettingsLinkButton {
            objectName: "useDefault"
            visible: folderRow.model.showsDefaultLink
            enabled: !folderRow.model.moving
            text: "Use the default (Videos › Vimsel)"
            onClicked: folderRow.model.useDefault()
        }
    }

    Rectangle {
        implicitWidth: Math.min(200, pathText.implicitWidth + 20)
        implicitHeight: 26
        radius: 13
        color: WindowPalette.sunken
        Text {
            id: pathText
            objectName: "folderPath"
            anchors.fill: parent
            anchors.leftMargin: 10
            anchors.rightMargin: 10
            verticalAlignment: Text.AlignVCenter
            text: folderRow.model.folderText
            textFormat: Text.PlainText
            elide: Text.ElideMiddle
            color: WindowPalette.text
            font.pixelSize: 12
            font.weight: Font.Medium
        }
    }
    SettingsButton {
        objectName: "changeFolder"
        small: true
        enabled: !folderRow.model.moving
        text: "Change…"
        onClicked: {
            if (!chooser.item)
                chooser.setSource(Qt.resolvedUrl("RecordingsFolderChooser.qml"), {"model": folderRow.model})
            chooser.item.open()
        }
    }
    SettingsIconButton {
        symbol: "folder"
        help: "Show in file manager"
        onClicked: folderRow.model.showInFileManager()
    }

    // The dialog and its modules load on the first "Change…"; the loader
    // takes no place in the row.
    Loader {
        id: chooser
        objectName: "folderChooser"
        visible: false
    }
}
