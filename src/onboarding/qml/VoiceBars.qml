import QtQuick
import Vimsel.Onboarding

// Seven bars that move while someone speaks, at most 15 times a second;
// standing at their base heights while `still`.
Item {
    id: bars
    property bool still: false
    property real seconds: still ? 0 : BubbleText.referenceSeconds(Date.now())
    implicitWidth: row.implicitWidth
    implicitHeight: 18
    Timer {
        interval: 67
        repeat: true
        running: !bars.still && bars.visible
        onTriggered: bars.seconds = BubbleText.referenceSeconds(Date.now())
    }
    Row {
        id: row
        anchors.centerIn: parent
        spacing: 3
        Repeater {
            model: 7
            Rectangle {
                required property int index
                anchors.verticalCenter: parent.verticalCenter
                width: 3
                height: BubbleText.barHeight(index, bars.seconds, bars.still)
                radius: 1.5
                color: BubbleText.barBlue(index) ? "#4A7DFF" : "#FF6A2B"
            }
        }
    }
}
