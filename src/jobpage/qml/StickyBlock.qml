import QtQuick
import Vimsel.Kit
import Vimsel.JobPage

// A sticky note in its tone, with a pin by its first line.
Rectangle {
    id: root
    property string text
    property string tone: "white"

    readonly property var colors: PageKit.tone(tone)
    readonly property bool plain: tone === "white" || tone === "violet"
    implicitHeight: label.implicitHeight + 32
    radius: 14
    color: colors.fill
    border.width: plain ? 1 : 0
    border.color: PageKit.line

    StrokeSymbol {
        x: 16
        y: 17
        width: 12
        height: 12
        name: "pin"
        pointSize: 12
        color: root.colors.mark
        Accessible.ignored: true
    }
    PageText {
        id: label
        objectName: "stickyText"
        x: 16 + 12 + 10
        y: 16
        width: root.width - x - 16
        text: root.text
        weight: Font.Medium
        color: root.colors.text
        wrapMode: Text.Wrap
    }
}
