import QtQuick
import Vimsel.Onboarding

// Three window buttons, for pictures of a window.
Row {
    spacing: 8
    Repeater {
        model: [Qt.rgba(1, 0.37, 0.34, 1), Qt.rgba(1, 0.74, 0.18, 1), Qt.rgba(0.16, 0.78, 0.25, 1)]
        Rectangle {
            required property color modelData
            width: 12
            height: 12
            radius: 6
            color: modelData
        }
    }
}
