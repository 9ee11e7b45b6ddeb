import QtQuick

// Something tapped as a whole: drawn as it is, at 80 % while pressed.
Item {
    id: root
    default property alias content: holder.data
    // What a screen reader says of it.
    property string label
    signal clicked()

    implicitWidth: holder.childrenRect.width
    implicitHeight: holder.childrenRect.height
    opacity: area.pressed ? 0.8 : 1
    Accessible.role: Accessible.Button
    Accessible.name: label
    Accessible.onPressAction: if (root.enabled) root.clicked()

    Item {
        id: holder
        anchors.fill: parent
    }
    MouseArea {
        id: area
        anchors.fill: parent
        enabled: root.enabled
        onClicked: root.clicked()
    }
}
