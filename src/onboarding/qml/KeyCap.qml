import QtQuick
import Vimsel.Onboarding

// The one key-cap drawing: a face over a base shifted down, as wide as its
// symbol and insets but never narrower than `minimumWidth`.
Item {
    id: cap
    property string symbol
    property real fontSize: 11
    property int fontWeight: Font.DemiBold
    property real inset: 5
    property real minimumWidth: 20
    property real capHeight: 20
    property real corner: 5
    property real baseShift: 1
    property color ink: WelcomeLook.ink
    property color face: WelcomeLook.card
    property color edge: WelcomeLook.dark ? "#4A4A58" : WelcomeLook.strongLine
    implicitWidth: Math.max(minimumWidth, label.implicitWidth + 2 * inset)
    implicitHeight: capHeight
    Accessible.role: Accessible.StaticText
    Accessible.name: symbol

    Rectangle {
        width: parent.width
        height: parent.height
        y: cap.baseShift
        radius: cap.corner
        color: cap.edge
    }
    Rectangle {
        anchors.fill: parent
        radius: cap.corner
        color: cap.face
        border.width: 1
        border.color: cap.edge
    }
    Text {
        id: label
        anchors.centerIn: parent
        text: cap.symbol
        textFormat: Text.PlainText
        color: cap.ink
        font.pixelSize: cap.fontSize
        font.weight: cap.fontWeight
    }
}
