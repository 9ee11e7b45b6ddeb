import QtQuick
import QtQuick3D
import Vimsel.Boards

// One part of a model or sketch: its holder's pose and its shape with its
// material; glass draws its back faces, then its front faces, blended.
Node {
    id: holder
    required property ModelScenePart part
    // The cut-away of a sketch: nothing beyond cutZ in the root's space.
    property matrix4x4 rootInverse
    property real cutZ: 1e9
    position: part.position
    rotation: part.rotation
    scale: part.scales
    visible: part.shown

    PrincipledMaterial {
        id: plain
        baseColor: holder.part.baseColor
        roughness: holder.part.roughness
        metalness: holder.part.metalness
        clearcoatAmount: holder.part.clearcoat
        clearcoatRoughnessAmount: holder.part.clearcoatRoughness
        emissiveFactor: holder.part.emissive
        cullMode: holder.part.glass ? Material.BackFaceCulling : Material.NoCulling
        alphaMode: holder.part.glass ? PrincipledMaterial.Blend : PrincipledMaterial.Opaque
        depthDrawMode: holder.part.glass ? Material.NeverDepthDraw : Material.OpaqueOnlyDepthDraw
    }
    PrincipledMaterial {
        id: glassBack
        baseColor: holder.part.baseColor
        roughness: holder.part.roughness
        cullMode: Material.FrontFaceCulling
        alphaMode: PrincipledMaterial.Blend
        depthDrawMode: Material.NeverDepthDraw
    }
    CustomMaterial {
        id: patterned
        shadingMode: CustomMaterial.Shaded
        cullMode: Material.NoCulling
        vertexShader: "qrc:/qt/qml/Vimsel/Boards/shaders/pattern.vert"
        fragmentShader: "qrc:/qt/qml/Vimsel/Boards/shaders/pattern.frag"
        property color baseColor: holder.part.baseColor
        property real roughness: holder.part.roughness
        property real metalness: holder.part.metalness
        property vector3d emission: holder.part.emissive
        property vector3d vimselInk: holder.part.ink
        property real vimselScale: holder.part.patternScale
        property real vimselAmount: holder.part.patternAmount
        property int vimselKind: holder.part.patternKind
        property int vimselA: holder.part.axisA
        property int vimselB: holder.part.axisB
        property int vimselC: holder.part.axisC
        property matrix4x4 rootInverse: holder.rootInverse
        property real cutZ: holder.cutZ
    }

    Model {
        visible: holder.part.glass
        geometry: holder.part.geometry
        scale: holder.part.shapeScale
        castsShadows: false
        materials: [glassBack]
    }
    Model {
        objectName: "modelPartShape"
        geometry: holder.part.geometry
        scale: holder.part.shapeScale
        castsShadows: !holder.part.glass
        materials: [holder.part.patterned ? patterned : plain]
    }
}
