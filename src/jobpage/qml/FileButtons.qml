import QtQuick
import QtQuick.Controls
import Vimsel.JobPage

// "Preview" and "Open" for one file; "Open" is primary for the job's
// main result.
Row {
    id: root
    property QtObject file
    spacing: 6
    enabled: file && file.found

    PageButton {
        id: previewButton
        objectName: "previewButton"
        text: "Preview"
        kind: "ghost"
        onClicked: root.file.preview()
        ToolTip.visible: previewHover.hovered
        ToolTip.delay: 600
        ToolTip.text: "Preview the file"
        HoverHandler { id: previewHover }
    }
    PageButton {
        objectName: "openButton"
        text: "Open"
        kind: root.file && root.file.primary ? "primary" : "ghost"
        onClicked: root.file.open()
    }
}
