import QtQuick

// A whole-card click area that names what it does.
MouseArea {
    property string text
    anchors.fill: parent
    hoverEnabled: true
    cursorShape: Qt.PointingHandCursor
    Accessible.role: Accessible.Button
    Accessible.name: text
}
