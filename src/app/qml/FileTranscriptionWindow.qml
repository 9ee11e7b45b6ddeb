import QtQuick
import QtQuick.Window
import Vimsel.App
import Vimsel.Kit

// The "Transcribe a file" window; its view comes with file transcription.
Window {
    id: window
    required property WindowLook look
    title: "Transcribe a file"
    width: 680
    height: 560
    color: look ? look.background : BrandColors.paper

    PlaceholderPage {
        anchors.fill: parent
        heading: "Transcribe a file"
        text: "Transcribing files isn't available yet."
    }
}
