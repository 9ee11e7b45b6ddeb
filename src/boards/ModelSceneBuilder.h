#pragma once

#include "boards/ModelMaterial.h"
#include "boards/api/Mesh.h"
#include "boards/api/Model3D.h"

#include <QList>
#include <QMap>
#include <QMatrix4x4>
#include <QQuaternion>
#include <QVector3D>

#include <optional>

namespace vimsel {

// A model turned into plain scene data off the GUI thread: each buildable
// part's mesh, material and holder transform, hung by parent and pivot and
// centred on the origin, with the framing of the studio's camera and
// floor. The scene's 3-D objects are made from it on the GUI thread.
struct BuiltModel {
    struct Part {
        int index = 0;       // in the model's parts
        int parent = -1;     // index in `parts` of its holder's parent; -1: the model node
        Mesh mesh;
        ModelMaterial material;
        QVector3D position;  // in the parent holder's space, pivot included
        QVector3D rotation;  // Euler angles in radians, x then y then z
        QVector3D pivot;
        QVector3D shapeScale{1, 1, 1};
        // What its outline on the screen is made from (ModelOutline).
        QList<QVector3D> outline;
    };
    struct Framing {
        float r = 0.2f;
        QVector3D camera;
        QVector3D lookAt;
        float far = 100;
        float occlusionRadius = 0;
        float floorY = 0;
    };
    struct Label {
        int part = 0;  // index in `parts`
        QString text;
    };

    QList<Part> parts;
    QList<Label> labelled;
    QMap<QString, int> nodes;  // part name to index in `parts`
    QVector3D modelOffset;     // the model node's position
    Framing framing;

    // A holder's transform in its parent's space: translation, the Euler
    // turn (z first, then y, then x), the pivot taken back, and a uniform
    // scale.
    static QMatrix4x4 holderMatrix(const QVector3D& position, const QVector3D& rotation, const QVector3D& pivot,
                                   float scale = 1);
    static QQuaternion turn(const QVector3D& rotation);
    // The studio's framing of a box centred on the origin: the radius (at
    // least 0.2), the camera and where it looks, and the floor just under it.
    static Framing frame(const QVector3D& extent);
};

namespace ModelSceneBuilder {

// Never fails: parts whose mesh cannot be made are left out with a log line.
BuiltModel build(const Model3D& model);
// The part's mesh from its shape word and sizes; none when it cannot be made.
std::optional<Mesh> geometry(const Model3D::Part& part);

} // namespace ModelSceneBuilder

} // namespace vimsel
