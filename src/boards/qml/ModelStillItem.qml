import QtQuick
import Vimsel.Boards

// A 3-D model item as its still card: a cube and "3D view" where the scene
// goes, on dotted light-blue paper on the stage; a floating model has its
// grip and close button underneath.
Item {
    id: root
    property ModelStillLook look: null
    readonly property real s: look ? look.scale : 1

    Item {
        id: card
        objectName: "modelCard"
        width: root.width
        height: root.look ? root.look.cardHeight : 0
        Rectangle {
            visible: root.look && root.look.stage
            anchors.fill: parent
            radius: 14 * root.s
            color: "#DCEFFB"
        }
        DotPaper {
            visible: root.look && root.look.stage
            anchors.fill: parent
            radius: 14 * root.s
            spacing: 20 * root.s
            dot: 1.1 * root.s
            color: "#C5E2F5"
        }
        Column {
            anchors.centerIn: parent
            spacing: 8 * root.s
            BoardSymbol {
                anchors.horizontalCenter: parent.horizontalCenter
                width: 54 * root.s
                height: 54 * root.s
                name: "cube"
                weight: 1.6 * root.s
                color: "#1F5F8F"
            }
            Text {
                anchors.horizontalCenter: parent.horizontalCenter
                text: "3D view"
                font.family: "Inter"
                font.pixelSize: 12 * root.s
                font.weight: Font.DemiBold
                color: "#2A4A62"
            }
        }
    }
    Rectangle {
        objectName: "modelToolbar"
        visible: root.look && root.look.toolbar
        anchors.horizontalCenter: parent.horizontalCenter
        y: card.height + 12 * root.s
        width: root.look ? root.look.toolbarWidth : 0
        height: 34 * root.s
        radius: height / 2
        color: "white"
        border.color: "#D9D9D2"
        border.width: 1
        Row {
            x: 3 * root.s
            y: 3 * root.s
            spacing: 2 * root.s
            Canvas {
                width: 28 * root.s
                height: 28 * root.s
                Accessible.name: "Move the model"
                onPaint: {
                    const g = getContext("2d")
                    g.fillStyle = "#5B5B66"
                    const r = 1.1 * root.s
                    for (const dx of [-2.5, 2.5])
                        for (const dy of [-5, 0, 5]) {
                            g.beginPath()
                            g.arc(width / 2 + dx * root.s, height / 2 + dy * root.s, r, 0, 2 * Math.PI)
                            g.fill()
                        }
                }
            }
            BoardCloseButton {
                s: root.s
                label: "Close the model"
                onClicked: root.closeRequested()
            }
        }
    }
    signal closeRequested()
}
