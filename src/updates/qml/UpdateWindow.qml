import QtQuick
import QtQuick.Window
import Vimsel.Kit
import Vimsel.Updates

// The "Software update" window; the desktop's title bar is its bar.
Window {
    id: window
    required property UpdateWindowModel model

    title: "Software update"
    color: WindowPalette.page
    flags: Qt.Window | Qt.WindowTitleHint | Qt.WindowCloseButtonHint | Qt.CustomizeWindowHint

    UpdateWindowView {
        model: window.model
    }
}
