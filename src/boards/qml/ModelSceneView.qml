import QtQuick
import QtQuick3D
import Vimsel.Boards

// A model's live scene in the studio. A drag turns it (never the panel),
// the wheel zooms, and frames are asked for only while something moves.
View3D {
    id: view
    objectName: "modelView"
    required property ModelScene scene
    camera: studio.camera
    environment: studio.environment
    renderMode: View3D.Offscreen
    onWidthChanged: scene.setViewSize(width, height)
    onHeightChanged: scene.setViewSize(width, height)
    Component.onCompleted: {
        scene.refuseHover(view)
        scene.setViewSize(width, height)
        scene.followFrames(frames)
    }

    Studio {
        id: studio
        radius: view.scene.radius
        floorY: view.scene.floorY
        clipFar: view.scene.clipFar
        occlusionRadius: view.scene.occlusionRadius
        cameraPosition: view.scene.cameraPosition
        cameraRotation: view.scene.cameraRotation
    }
    Node {
        rotation: view.scene.spin
        Repeater3D {
            model: view.scene.parts
            delegate: ModelPart { required property var modelData; part: modelData }
        }
    }
    FrameAnimation {
        id: frames
        objectName: "modelFrames"
        running: view.scene.animating && view.visible
    }
    MouseArea {
        anchors.fill: parent
        preventStealing: true
        property real last: 0
        onPressed: mouse => {
            last = Date.now()
            view.scene.orbit.press(mouse.x, mouse.y)
        }
        onPositionChanged: mouse => {
            const now = Date.now()
            view.scene.orbit.drag(mouse.x, mouse.y, (now - last) / 1000)
            last = now
        }
        onReleased: view.scene.orbit.release()
        onWheel: wheel => view.scene.orbit.wheel(wheel.angleDelta.y / 8)
    }
}
