import QtQuick
import Vimsel.Onboarding

// A card of exactly `width` that stacks permission rows and hairlines,
// clipped to its rounded outline.
Item {
    id: group
    default property alias content: stack.data
    implicitWidth: 600
    implicitHeight: stack.implicitHeight

    Rectangle {
        id: card
        anchors.fill: parent
        radius: 14
        color: WelcomeLook.dark ? "#26262F" : "#FFFFFF"
        clip: true
        Column {
            id: stack
            width: group.width
            // Rows and hairlines run edge to edge.
            onChildrenChanged: {
                for (let i = 0; i < children.length; ++i)
                    children[i].width = Qt.binding(() => stack.width)
            }
        }
    }
    Rectangle {
        anchors.fill: parent
        radius: 14
        color: "transparent"
        border.width: 1
        border.color: WelcomeLook.dark ? "#2E2E38" : "#E7E7E1"
    }
}
