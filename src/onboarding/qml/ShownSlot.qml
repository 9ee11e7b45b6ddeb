import QtQuick

// Holds its file's item only while shown: made when it shows, with the
// given properties, and dropped when it hides.
Loader {
    id: slot
    property bool shown
    property url file
    property var properties: ({})
    property bool completed: false
    visible: shown
    function show() {
        const wanted = shown ? file : ""
        if (completed && source.toString() !== wanted.toString())
            setSource(wanted, properties)
    }
    onShownChanged: show()
    Component.onCompleted: {
        completed = true
        show()
    }
}
