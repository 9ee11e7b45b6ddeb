import QtQuick
import Vimsel.Kit
import Vimsel.JobPage

// A green tick for a done task, an empty ring for an open one.
Item {
    property bool done: false
    implicitWidth: 16
    implicitHeight: 16
    Accessible.ignored: true

    StrokeSymbol {
        visible: parent.done
        anchors.centerIn: parent
        width: 12
        height: 12
        name: "checkmark"
        pointSize: 12
        color: PageKit.green
    }
    Rectangle {
        visible: !parent.done
        anchors.centerIn: parent
        width: 13
        height: 13
        radius: 6.5
        color: "transparent"
        border.width: 1.6
        border.color: PageKit.ring
    }
}
