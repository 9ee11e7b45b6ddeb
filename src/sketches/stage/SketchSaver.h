#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QImage>
#include <QList>
#include <QMatrix4x4>
#include <QString>
#include <QVector3D>

#include <optional>

namespace vimsel {

class StagedSketch;

// Keeps a sketch outside the library: a new folder under Documents ›
// "Vimsel Sketches" holding the program, the model as USDZ and a picture
// of its view. Never overwrites; a failure keeps nothing half written.
namespace SketchSaver {

// One part of the model as the file takes it.
struct Shape {
    QString name;
    QMatrix4x4 world;
    QList<QVector3D> positions;
    QList<QVector3D> normals;
    QList<quint32> indices;
    QVector3D color;  // linear
    float roughness = 0.5f;
    float metalness = 0;
};

// The folder's name from the title: "/", ":" and control characters become
// "-", then at most 60 characters and 200 UTF-8 bytes, whole characters.
QString folderName(const QString& title);
// The folder for a save at `now` inside `parent`: the first of name,
// "name 2", "name 3"… that does not exist.
QString freeFolder(const QString& parent, const QString& name, const QDateTime& now);
// The scene as USDA text: the model's parts, their materials, a camera and
// the studio's key light.
QByteArray usda(const QList<Shape>& shapes, const QVector3D& camera, const QVector3D& lookAt);
// A USDZ package: an uncompressed zip with each file's data at a 64-byte
// offset, the first file being the scene.
QByteArray usdz(const QList<std::pair<QString, QByteArray>>& files);

// Saves into a new folder under `documents`; the folder, or none when it failed.
std::optional<QString> save(const QString& documents, const QString& id, const QString& title, const QString& program,
                            const QList<Shape>& shapes, const QVector3D& camera, const QVector3D& lookAt,
                            const std::optional<QImage>& picture, const QDateTime& now);

} // namespace SketchSaver

} // namespace vimsel
