#include "boards/shapes/MeshGeometry.h"
#include "boards/shapes/ModelShapes.h"

#include <QGuiApplication>
#include <QTest>

#include <cstring>

using namespace vimsel;

class TestMeshGeometry : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void readsBack();
};

void TestMeshGeometry::readsBack()
{
    const std::optional<Mesh> mesh = ModelShapes::gear(8, 1, 0.3f, 0.2f);
    QVERIFY(mesh);
    MeshGeometry geometry;
    geometry.setMesh(*mesh);

    QCOMPARE(geometry.primitiveType(), QQuick3DGeometry::PrimitiveType::Triangles);
    QCOMPARE(geometry.stride(), 24);
    QCOMPARE(geometry.attributeCount(), 3);
    bool position = false, normal = false, index = false;
    for (int i = 0; i < geometry.attributeCount(); ++i) {
        const QQuick3DGeometry::Attribute attribute = geometry.attribute(i);
        if (attribute.semantic == QQuick3DGeometry::Attribute::PositionSemantic)
            position = attribute.offset == 0 && attribute.componentType == QQuick3DGeometry::Attribute::F32Type;
        if (attribute.semantic == QQuick3DGeometry::Attribute::NormalSemantic)
            normal = attribute.offset == 12 && attribute.componentType == QQuick3DGeometry::Attribute::F32Type;
        if (attribute.semantic == QQuick3DGeometry::Attribute::IndexSemantic)
            index = attribute.componentType == QQuick3DGeometry::Attribute::U32Type;
    }
    QVERIFY(position && normal && index);

    const QByteArray vertices = geometry.vertexData();
    QCOMPARE(vertices.size(), qsizetype(mesh->positions.size() * 24));
    for (std::size_t i = 0; i < mesh->positions.size(); ++i) {
        float values[6];
        std::memcpy(values, vertices.constData() + i * 24, sizeof values);
        QCOMPARE((Float3{values[0], values[1], values[2]}), mesh->positions[i]);
        QCOMPARE((Float3{values[3], values[4], values[5]}), mesh->normals[i]);
    }
    const QByteArray indices = geometry.indexData();
    QCOMPARE(indices.size(), qsizetype(mesh->indices.size() * 4));
    QVERIFY(std::memcmp(indices.constData(), mesh->indices.data(), std::size_t(indices.size())) == 0);

    const Mesh::Bounds box = mesh->bounds();
    QCOMPARE(geometry.boundsMin(), QVector3D(box.low.x, box.low.y, box.low.z));
    QCOMPARE(geometry.boundsMax(), QVector3D(box.high.x, box.high.y, box.high.z));
    QVERIFY(geometry.boundsMax().z() > 0.14f);

    // A second mesh replaces the first.
    geometry.setMesh(*ModelShapes::sphere(1, 8));
    QCOMPARE(geometry.attributeCount(), 3);
    QCOMPARE(geometry.vertexData().size(), qsizetype(ModelShapes::sphere(1, 8)->positions.size() * 24));
}

QTEST_MAIN(TestMeshGeometry)
#include "tst_meshgeometry.moc"
