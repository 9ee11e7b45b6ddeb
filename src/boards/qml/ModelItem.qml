import QtQuick
import Vimsel.Boards
import Vimsel.Kit

// A 3-D model item: the live scene with its labels on the card, on dotted
// light-blue paper with the build pill, caption and motion button on the
// stage; a floating model has its toolbar underneath. A still picture, or
// a model with nothing buildable, shows a cube and "3D view".
Item {
    id: root
    property ModelItemLook look: null
    readonly property real s: look ? look.scale : 1
    // The live scene draws.
    property bool liveScene: true
    signal closeRequested()

    HoverHandler { id: hoverArea }
    Binding {
        when: root.look !== null
        target: root.look
        property: "hover"
        value: hoverArea.hovered
    }

    Item {
        id: card
        objectName: "modelCard"
        width: root.width
        height: root.look ? root.look.cardHeight : 0
        clip: true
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
            visible: root.look && root.look.still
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
        Loader {
            anchors.fill: parent
            active: root.look && !root.look.still && root.liveScene
            sourceComponent: ModelSceneView { scene: root.look.scene }
        }
        ModelLabelLayer {
            objectName: "modelLabels"
            anchors.fill: parent
            look: root.look
            opacity: root.look && (root.look.labels.visible || root.look.still) ? 1 : 0
            Behavior on opacity { NumberAnimation { duration: 400; easing.type: Easing.OutQuad } }
        }
        Item {
            visible: root.look && root.look.stage
            anchors.fill: parent
            anchors.margins: 12 * root.s
            Pill {
                objectName: "modelBuilding"
                visible: root.look && root.look.building
                height: 28 * root.s
                leading: 8 * root.s
                trailing: 12 * root.s
                Mark {
                    width: 16 * root.s
                    height: 16 * root.s
                    anchors.verticalCenter: parent.verticalCenter
                    state: Mark.Thinking
                    color: "#16161D"
                    crop: Qt.rect(18, 22, 62, 56)
                }
                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    text: root.look ? root.look.buildingText : ""
                    font.pixelSize: 12 * root.s
                    font.weight: Font.DemiBold
                    color: "#16161D"
                }
            }
            Pill {
                objectName: "modelCaption"
                anchors.bottom: parent.bottom
                height: 20 * root.s
                leading: 8 * root.s
                trailing: 8 * root.s
                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    text: root.look ? root.look.caption : ""
                    font.pixelSize: 11 * root.s
                    font.weight: Font.DemiBold
                    color: "#3F3F49"
                }
            }
            Pill {
                objectName: "modelStillPill"
                visible: root.look && root.look.motionControl === "still"
                anchors.right: parent.right
                anchors.bottom: parent.bottom
                height: 28 * root.s
                leading: 10 * root.s
                trailing: 10 * root.s
                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    text: root.look ? root.look.stillText : ""
                    font.pixelSize: 11 * root.s
                    font.weight: Font.DemiBold
                    color: "#3F3F49"
                }
            }
            Pill {
                objectName: "modelMotionButton"
                visible: root.look && root.look.motionControl === "button"
                anchors.right: parent.right
                anchors.bottom: parent.bottom
                height: 28 * root.s
                leading: 10 * root.s
                trailing: 10 * root.s
                gap: 6 * root.s
                Accessible.role: Accessible.Button
                Accessible.name: root.look ? root.look.motionHelp : ""
                Accessible.onPressAction: root.look.labels.toggleTurning()
                BoardSymbol {
                    anchors.verticalCenter: parent.verticalCenter
                    width: 10 * root.s
                    height: 10 * root.s
                    name: root.look ? root.look.motionSymbol : ""
                    weight: 1.8 * root.s
                    color: "#3F3F49"
                }
                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    text: root.look ? root.look.motionWord : ""
                    font.pixelSize: 12 * root.s
                    font.weight: Font.DemiBold
                    color: "#3F3F49"
                }
                TapHandler { onTapped: root.look.labels.toggleTurning() }
            }
        }
    }
    Rectangle {
        objectName: "modelToolbar"
        visible: root.look && root.look.toolbar
        anchors.horizontalCenter: parent.horizontalCenter
        y: card.height + 12 * root.s
        width: root.look ? root.look.shownToolbarWidth : 0
        height: 34 * root.s
        radius: height / 2
        color: "white"
        border.color: "#D9D9D2"
        border.width: 1
        Behavior on width { NumberAnimation { duration: 150; easing.type: Easing.OutQuad } }
        Row {
            x: 3 * root.s
            y: 3 * root.s
            spacing: 2 * root.s
            Row {
                height: 28 * root.s
                leftPadding: 10 * root.s
                rightPadding: 10 * root.s
                spacing: 6 * root.s
                BoardSymbol {
                    anchors.verticalCenter: parent.verticalCenter
                    width: 11 * root.s
                    height: 11 * root.s
                    name: "arrow.clockwise"
                    weight: 1.6 * root.s
                    color: "#3F3F49"
                }
                Text {
                    objectName: "modelHint"
                    anchors.verticalCenter: parent.verticalCenter
                    text: root.look ? root.look.shownHint : ""
                    font.pixelSize: 12 * root.s
                    font.weight: Font.DemiBold
                    color: "#3F3F49"
                }
            }
            Item {
                objectName: "modelPlayButton"
                visible: root.look && root.look.playVisible
                width: 28 * root.s
                height: 28 * root.s
                Accessible.role: Accessible.Button
                Accessible.name: root.look ? root.look.motionHelp : ""
                Accessible.onPressAction: root.look.labels.toggleTurning()
                BoardSymbol {
                    anchors.centerIn: parent
                    width: 10 * root.s
                    height: 10 * root.s
                    name: root.look ? root.look.motionSymbol : ""
                    weight: 1.8 * root.s
                    color: "#3F3F49"
                }
                TapHandler { onTapped: root.look.labels.toggleTurning() }
            }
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
                objectName: "modelClose"
                s: root.s
                label: "Close the model"
                onClicked: root.closeRequested()
            }
        }
    }

    // A white capsule with a hairline border around a row of its children.
    component Pill: Rectangle {
        default property alias content: row.data
        property real leading: 0
        property real trailing: 0
        property alias gap: row.spacing
        width: row.implicitWidth + leading + trailing
        radius: height / 2
        color: "white"
        border.color: "#D9D9D2"
        border.width: 1
        Row {
            id: row
            x: parent.leading
            height: parent.height
            spacing: 8 * root.s
        }
    }
}
