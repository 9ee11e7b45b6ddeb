import QtQuick
import Vimsel.Kit

// An application's icon by its id, else the "app" symbol.
AppIcon {
    property real size: 14
    implicitWidth: size
    implicitHeight: size
    fallbackColor: WindowPalette.muted
}
