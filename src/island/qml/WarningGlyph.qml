import QtQuick
import Vimsel.Island

IslandSymbol {
    width: 18
    height: 18
    name: "exclamationmark.triangle"
    color: IslandPalette.orange
    weight: 1.6
    Accessible.name: "Problem"
}
