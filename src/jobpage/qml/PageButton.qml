import QtQuick
import Vimsel.JobPage

// The page's command button: "primary" on the accent, "ghost" on the card
// with a hairline edge and a faint shadow; 45 % opaque when disabled.
Item {
    id: root
    property string kind: "ghost"
    property string text
    signal clicked()

    readonly property bool primary: kind === "primary"
    readonly property bool pressed: area.pressed

    implicitWidth: label.implicitWidth + 28
    implicitHeight: 32
    opacity: enabled ? 1 : 0.45

    Accessible.role: Accessible.Button
    Accessible.name: text
    Accessible.onPressAction: if (root.enabled) root.clicked()

    Rectangle {
        visible: !root.primary
        anchors.fill: face
        anchors.topMargin: 1
        anchors.bottomMargin: -1
        radius: 10
        color: Qt.rgba(PageKit.ink.r, PageKit.ink.g, PageKit.ink.b, 0.06)
    }
    Rectangle {
        id: face
        anchors.fill: parent
        radius: 10
        color: root.primary ? (root.pressed ? PageKit.accentPressed : PageKit.accent)
                            : (root.pressed ? PageKit.cardPressed : PageKit.card)
        border.width: root.primary ? 0 : 1
        border.color: PageKit.lineStrong
    }
    PageText {
        id: label
        anchors.centerIn: parent
        width: Math.min(implicitWidth, root.width - 28)
        text: root.text
        points: 13
        weight: Font.DemiBold
        elide: Text.ElideRight
        maximumLineCount: 1
        color: root.primary ? PageKit.onAccent : PageKit.ink
    }
    MouseArea {
        id: area
        anchors.fill: parent
        enabled: root.enabled
        onClicked: root.clicked()
    }
}
