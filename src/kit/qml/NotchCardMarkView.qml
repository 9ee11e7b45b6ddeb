import QtQuick
import Vimsel.Kit

// The glyph at the start of a card's header.
Item {
    id: view
    property var mark: ({ kind: "state" })
    readonly property string markKind: mark && mark.kind ? mark.kind : "state"

    StrokeSymbol {
        anchors.fill: parent
        visible: view.markKind === "state"
        name: "mark"
        color: "white"
    }
    JobDialGlyph {
        anchors.fill: parent
        visible: view.markKind === "dial" || view.markKind === "dialWithoutTick"
        done: view.markKind === "dial" ? (view.mark.done || 0) : (view.mark.steps || 0)
        steps: view.mark.steps || 0
        failed: view.markKind === "dial" && !!view.mark.failed
        ticks: view.markKind === "dial"
        Accessible.name: accessibleLabel
    }
    StrokeSymbol {
        anchors.centerIn: parent
        visible: view.markKind === "warning"
        name: "exclamationmark.triangle"
        width: 13
        height: 13
        color: NotchKit.peach
        Accessible.name: "Problem"
    }
}
