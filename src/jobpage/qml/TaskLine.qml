import QtQuick
import Vimsel.JobPage

// A checklist line of the page, as written.
Item {
    id: root
    property string text
    property bool done: false

    implicitHeight: Math.max(16, label.implicitHeight)
    Accessible.role: Accessible.StaticText
    Accessible.name: (done ? "Done: " : "To do: ") + text

    TickOrRing {
        anchors.verticalCenter: parent.verticalCenter
        done: root.done
    }
    PageText {
        id: label
        objectName: "taskText"
        x: 26
        anchors.verticalCenter: parent.verticalCenter
        width: root.width - x
        text: root.text
        color: root.done ? PageKit.inkMuted : PageKit.ink
        font.strikeout: root.done
        wrapMode: Text.Wrap
    }
}
