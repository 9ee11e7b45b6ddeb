import QtQuick
import Vimsel.Onboarding

// The pale-yellow stage that step illustrations sit on.
Rectangle {
    id: stage
    default property alias content: holder.data
    property real padding: 24
    implicitWidth: holder.childrenRect.width + 2 * padding
    implicitHeight: holder.childrenRect.height + 2 * padding
    radius: 14
    color: WelcomeLook.butter
    Item {
        id: holder
        x: stage.padding
        y: stage.padding
        width: stage.width - 2 * stage.padding
        height: stage.height - 2 * stage.padding
    }
}
