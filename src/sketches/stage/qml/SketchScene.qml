import QtQuick
import QtQuick3D
import Vimsel.Boards
import Vimsel.Sketches

// A sketch's model in its studio, as the panel shows it and as its
// pictures are taken; what moves it comes from the sketch.
View3D {
    id: view
    required property StagedSketch sketch
    camera: studio.camera
    environment: studio.environment
    Studio {
        id: studio
        radius: view.sketch.radius
        floorY: view.sketch.floorY
        clipFar: view.sketch.clipFar
        occlusionRadius: view.sketch.occlusionRadius
        cameraPosition: view.sketch.cameraPosition
        cameraRotation: view.sketch.cameraRotation
    }
    // The model root: the parts' poses are in its space.
    Node {
        objectName: "sketchRoot"
        position: view.sketch.rootPosition
        rotation: view.sketch.rootRotation
        // A row per part for its life: parts are only ever added.
        Repeater3D {
            model: view.sketch.partList
            delegate: ModelPart {
                // Only a cut part's shader follows the root, every frame
                // the table turns.
                rootInverse: part.patterned ? view.sketch.rootInverse : Qt.matrix4x4()
                cutZ: view.sketch.cutZFor(part)
            }
        }
    }
}
