import QtQuick
import Vimsel.Boards

// A chart: its look paints bars or a line, axes, labels and the tooltip.
LookView {
    id: root
    objectName: "chartView"
    Accessible.role: Accessible.Chart
    Accessible.name: look ? look.accessibleName : ""
}
