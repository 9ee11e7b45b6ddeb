import QtQuick

// A whole-card click area that names what it does; a click and a screen
// reader's press both activate it.
MouseArea {
    id: area
    property string text
    signal activated()
    anchors.fill: parent
    hoverEnabled: true
    cursorShape: Qt.PointingHandCursor
    Accessible.role: Accessible.Button
    Accessible.name: text
    Accessible.onPressAction: area.activated()
    onClicked: area.activated()
}
