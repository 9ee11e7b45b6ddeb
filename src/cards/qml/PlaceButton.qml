import QtQuick
import Vimsel.Kit
import Vimsel.Cards

// A round button of a place row; `help` names it.
Rectangle {
    id: button
    property string symbol
    property string help
    signal clicked()

    implicitWidth: 28
    implicitHeight: 28
    radius: 14
    color: TalkKit.raisedFill
    border.color: TalkKit.raisedEdge
    border.width: 1
    Text {
        anchors.centerIn: parent
        text: button.symbol
        textFormat: Text.PlainText
        color: TalkKit.white
        font.pixelSize: 11
        font.weight: Font.DemiBold
        Accessible.ignored: true
    }
    ToolTipArea {
        text: button.help
        onActivated: button.clicked()
    }
}
