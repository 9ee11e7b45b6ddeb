import QtQuick
import Vimsel.Kit
import Vimsel.Library

// A 56-point rounded tile with a symbol: the art of an empty state.
Rectangle {
    property string systemImage
    property bool sky: false
    width: 56
    height: 56
    radius: 16
    color: sky ? LibraryPalette.skyTint : LibraryPalette.paper
    Accessible.ignored: true
    StrokeSymbol {
        anchors.centerIn: parent
        width: 24
        height: 24
        name: parent.systemImage
        color: parent.sky ? LibraryPalette.skyInk : LibraryPalette.secondary
    }
}
