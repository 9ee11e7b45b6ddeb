import QtQuick
import QtQuick.Controls.Basic

// What HoverTip loads: the tool tip itself, over the HoverTip's own parent.
Item {
    id: popup
    readonly property Item tip: parent

    ToolTip {
        objectName: "hoverTip"
        parent: popup.tip ? popup.tip.parent : null
        visible: popup.tip ? popup.tip.shown : false
        delay: popup.tip ? popup.tip.delay : 0
        text: popup.tip ? popup.tip.text : ""
    }
}
