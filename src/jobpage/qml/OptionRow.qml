import QtQuick
import Vimsel.Kit
import Vimsel.JobPage

// One option of a choice in one of its looks: "open", "waiting", "picked",
// "sent" or "aside".
Item {
    id: root
    property string text
    property string look: "open"

    readonly property bool marked: look === "picked" || look === "sent"
    implicitHeight: label.implicitHeight + 18
    Accessible.role: Accessible.RadioButton
    Accessible.name: text
    Accessible.checked: marked

    Rectangle {
        anchors.fill: parent
        radius: 10
        color: root.marked ? PageKit.accentTint : root.look === "open" ? PageKit.paper : "transparent"
        border.width: root.marked ? 2 : 1
        border.color: root.marked ? PageKit.accentEdge : PageKit.line
    }
    Item {
        id: mark
        x: 12
        y: 9
        width: root.look === "aside" ? 0 : 16
        height: 16
        RadioMark {
            visible: root.look === "open" || root.look === "waiting" || root.look === "picked"
            on: root.look === "picked"
            faded: root.look === "waiting"
        }
        StrokeSymbol {
            visible: root.look === "sent"
            anchors.centerIn: parent
            width: 12
            height: 12
            name: "checkmark"
            pointSize: 12
            color: PageKit.green
        }
    }
    PageText {
        id: label
        objectName: "optionText"
        x: mark.width > 0 ? mark.x + mark.width + 10 : 12
        y: 9
        width: root.width - x - 12
        text: root.text
        weight: root.marked ? Font.DemiBold : Font.Normal
        color: root.look === "waiting" || root.look === "aside" ? PageKit.inkMuted : PageKit.ink
        wrapMode: Text.Wrap
        maximumLineCount: 4
        elide: Text.ElideRight
    }
}
