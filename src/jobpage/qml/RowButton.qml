import QtQuick

// Something tapped as a whole: drawn as it is, at 80 % while pressed.
Item {
    id: root
    default property alias content: holder.data
    signal clicked()

    implicitWidth: holder.childrenRect.width
    implicitHeight: holder.childrenRect.height
    opacity: area.pressed ? 0.8 : 1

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
