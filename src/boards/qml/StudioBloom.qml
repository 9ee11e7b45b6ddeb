import QtQuick
import QtQuick3D

// The studio camera's bloom: what shines above the threshold is softened
// and added to the picture.
Effect {
    property real threshold: 1.05
    property real intensity: 0.35

    Shader {
        id: bloom
        stage: Shader.Fragment
        shader: "qrc:/qt/qml/Vimsel/Boards/shaders/bloom.frag"
    }
    passes: [
        Pass {
            shaders: [bloom]
        }
    ]
}
