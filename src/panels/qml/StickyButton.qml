import QtQuick
import Vimsel.Kit

// A plain button of a sticky's header: a symbol centred in a 24 × 24 area
// that takes clicks over its whole surface, named for screen readers.
Item {
    id: button
    required property string symbol
    required property string label
    property color color
    signal activated()

    width: 24
    height: 24
    anchors.verticalCenter: parent ? parent.verticalCenter : undefined
    Accessible.role: Accessible.Button
    Accessible.name: label
    Accessible.onPressAction: button.activated()

    StrokeSymbol {
        anchors.centerIn: parent
        width: 11
        height: 11
        name: button.symbol
        pointSize: 11
        color: button.color
    }
    MouseArea {
        anchors.fill: parent
        onClicked: button.activated()
    }
}
