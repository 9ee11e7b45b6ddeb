import QtQuick
import QtQuick.Dialogs
import Vimsel.SettingsUi

// What RecordingsFolderRow loads on its first "Change…": the folder dialog.
FolderDialog {
    required property RecordingsFolderRowModel model
    objectName: "folderDialog"
    title: "Choose where new recordings are saved. Existing ones move there too."
    acceptLabel: "Save Here"
    currentFolder: model.folderUrl
    onAccepted: model.choose(selectedFolder)
}
