import QtQuick
import QtQuick3D
import Vimsel.Boards

// The photo studio a model or sketch stands in: the camera, a key, a fill
// and a rim light, an ambient light and a floor that shows only shadows,
// with the studio picture as the light around it. Framing comes from the
// caller: the model's radius, the floor's height and the camera's place.
Node {
    id: studio
    property real radius: 1
    property real floorY: 0
    property real clipFar: 100
    property real occlusionRadius: 0.15
    property vector3d cameraPosition
    property quaternion cameraRotation
    readonly property PerspectiveCamera camera: camera
    readonly property SceneEnvironment environment: SceneEnvironment {
        backgroundMode: SceneEnvironment.Transparent
        antialiasingMode: SceneEnvironment.MSAA
        antialiasingQuality: SceneEnvironment.High
        lightProbe: Texture { source: "qrc:/qt/qml/Vimsel/Boards/studio.ktx" }
        probeExposure: 1.3
        aoStrength: 85
        aoDistance: studio.occlusionRadius
        aoSoftness: 50
        effects: [bloom]
    }
    StudioBloom { id: bloom }

    PerspectiveCamera {
        id: camera
        objectName: "studioCamera"
        fieldOfView: 35
        clipNear: 0.01
        clipFar: studio.clipFar
        position: studio.cameraPosition
        rotation: studio.cameraRotation
    }
    DirectionalLight {
        objectName: "studioKey"
        brightness: 1.1
        castsShadow: true
        shadowFactor: 45
        shadowMapQuality: Light.ShadowMapQualityHigh
        shadowFilter: 10
        shadowBias: 0.002 * studio.radius
        rotation: Quaternion.fromAxisAndAngle(1, 0, 0, -60.16).times(Quaternion.fromAxisAndAngle(0, 1, 0, 28.65))
    }
    DirectionalLight {
        objectName: "studioFill"
        brightness: 0.65
        color: Qt.rgba(0.8, 0.9, 1.0, 1)
        rotation: Quaternion.fromAxisAndAngle(1, 0, 0, -22.92)
            .times(Quaternion.fromAxisAndAngle(0, 1, 0, -117))
            .times(Quaternion.fromAxisAndAngle(0, 0, 1, 14.32))
    }
    DirectionalLight {
        objectName: "studioRim"
        brightness: 0.6
        color: Qt.rgba(1.0, 0.85, 0.78, 1)
        rotation: Quaternion.fromAxisAndAngle(1, 0, 0, -17.19).times(Quaternion.fromAxisAndAngle(0, 1, 0, 162))
    }
    // Lights nothing directly: only its ambient share.
    DirectionalLight {
        objectName: "studioAmbient"
        brightness: 0.18
        color: "black"
        ambientColor: Qt.rgba(0.82, 0.82, 0.82, 1)
    }
    Model {
        objectName: "studioFloor"
        source: "#Rectangle"
        y: studio.floorY
        eulerRotation.x: -90
        scale: Qt.vector3d(0.4 * studio.radius, 0.4 * studio.radius, 1)
        receivesShadows: true
        castsShadows: false
        materials: CustomMaterial {
            shadingMode: CustomMaterial.Shaded
            cullMode: Material.NoCulling
            sourceBlend: CustomMaterial.SrcAlpha
            destinationBlend: CustomMaterial.OneMinusSrcAlpha
            depthDrawMode: Material.NeverDepthDraw
            fragmentShader: "qrc:/qt/qml/Vimsel/Boards/shaders/floor.frag"
            property real shadowAlpha: 0.45
        }
    }
}
