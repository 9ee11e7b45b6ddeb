import QtQuick
import Vimsel.Island

// The island's panel content: the black shape hanging from the top centre,
// opening from the housing into the current face and closing back.
Item {
    id: root
    required property IslandViewModel island
    implicitWidth: 640
    implicitHeight: 400

    readonly property bool open: island.open
    property var look: island.look
    // The face is made on the first open and kept, hidden, while closed, so
    // that an open draws it at once instead of making it again.
    property bool faceMade: open
    onOpenChanged: if (open) faceMade = true

    function report() {
        island.drew(island.shapeWidth, island.shapeHeight)
    }
    Connections {
        target: root.island
        function onChanged() { root.report() }
    }
    Component.onCompleted: report()

    Item {
        id: shape
        anchors.horizontalCenter: parent.horizontalCenter
        y: 0
        width: root.island.shapeWidth
        height: root.island.shapeHeight
        opacity: root.island.shapeOpacity
        clip: true
        Behavior on width { enabled: !root.island.reduceMotion; SpringAnimation { spring: 4; damping: 0.5; epsilon: 0.25 } }
        Behavior on height { enabled: !root.island.reduceMotion; SpringAnimation { spring: 4; damping: 0.5; epsilon: 0.25 } }
        Behavior on opacity { NumberAnimation { duration: root.open ? 200 : 250; easing.type: Easing.InOutQuad } }

        // Square top corners, round bottom ones.
        Rectangle {
            anchors.fill: parent
            radius: Math.min(root.island.radius, height)
            color: "black"
            border.width: root.open && IslandPalette.dark ? 1 : 0
            border.color: IslandPalette.keyEdge
        }
        Rectangle {
            width: parent.width
            height: Math.min(parent.height, root.island.radius)
            color: "black"
        }

        Loader {
            id: faceLoader
            active: root.faceMade
            visible: root.open
            width: parent.width
            opacity: root.open ? 1 : 0
            sourceComponent: {
                switch (root.island.face) {
                case "talk": return talkFace
                case "prompt": return promptFace
                case "saving": return savingFace
                case "meeting": return meetingFace
                case "working": return workingFace
                default: return dictationFace
                }
            }
            Behavior on opacity { NumberAnimation { duration: 200 } }
        }
    }

    Component { id: dictationFace; DictationFace { island: root.island; look: root.look; bar: root.island.bar; notch: root.island.notch } }
    Component { id: talkFace; AssistantCard { island: root.island; look: root.look; bar: root.island.bar; notch: root.island.notch } }
    Component { id: promptFace; CallPromptFace { island: root.island; look: root.look; bar: root.island.bar; notch: root.island.notch } }
    Component { id: savingFace; SavingFace { bar: root.island.bar; notch: root.island.notch } }
    Component { id: meetingFace; MeetingFace { island: root.island; look: root.look; bar: root.island.bar; notch: root.island.notch } }
    Component { id: workingFace; WorkingFace { look: root.look; bar: root.island.bar; notch: root.island.notch } }
}
