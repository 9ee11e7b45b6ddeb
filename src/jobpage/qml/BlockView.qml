import QtQuick

// One block of the page. Empty until the block kinds have views.
Item {
    required property var block
    property QtObject page
}
