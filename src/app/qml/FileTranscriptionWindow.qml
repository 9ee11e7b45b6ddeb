import QtQuick
import QtQuick.Window
import Vimsel.App
import Vimsel.Kit
import Vimsel.Recordings

// The "Transcribe a file" window. Kept when closed, so a run goes on and
// its outcome shows when the window opens again.
Window {
    id: window
    required property WindowLook look
    property FileTranscriptionModel model
    title: "Transcribe a file"
    width: 680
    height: 560
    minimumWidth: 620
    minimumHeight: 520
    color: Qt.rgba(251 / 255, 251 / 255, 248 / 255, 1)

    Loader {
        anchors.fill: parent
        active: window.model !== null
        sourceComponent: FileTranscriptionView {
            model: window.model
        }
    }
}
