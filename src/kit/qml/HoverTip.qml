import QtQuick

// A tool tip over the item it sits in, shown while `shown` holds after the
// delay; its controls load the first time it is wanted, so a window that
// never shows one loads none.
Loader {
    property string text
    property bool shown
    property int delay: 600
    property bool wanted: false

    onShownChanged: if (shown)
        wanted = true
    active: wanted
    source: Qt.resolvedUrl("HoverTipPopup.qml")
}
