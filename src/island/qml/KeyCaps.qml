import QtQuick
import Vimsel.Island

// Key caps in a row; nothing, and no space, without keys.
Row {
    property var keys: []
    property real capSpacing: 8
    spacing: capSpacing
    visible: keys.length > 0
    Accessible.role: Accessible.StaticText
    Accessible.name: keys.join(" ")
    Repeater {
        model: parent.keys
        IslandKey { label: modelData }
    }
}
