#include "sketches/stage/SketchSaver.h"

#include "kit/Graphemes.h"
#include "store/DiagnosticLog.h"
#include "store/SafeFileWriter.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QtEndian>

#include <zlib.h>

namespace vimsel::SketchSaver {

namespace {

constexpr unsigned fileMode = 0644;

void put16(QByteArray& out, quint16 v)
{
    char b[2];
    qToLittleEndian(v, b);
    out.append(b, 2);
}

void put32(QByteArray& out, quint32 v)
{
    char b[4];
    qToLittleEndian(v, b);
    out.append(b, 4);
}

QString number(float v)
{
    return QString::number(double(v), 'g', 7);
}

QString vector(const QVector3D& v)
{
    return u'(' + number(v.x()) + QStringLiteral(", ") + number(v.y()) + QStringLiteral(", ") + number(v.z()) + u')';
}

QString primName(const QString& name, int index)
{
    QString out;
    for (const QChar c : name)
        out += (c.isLetterOrNumber() && c.unicode() < 128) ? c : u'_';
    if (out.isEmpty() || out.front().isDigit())
        out.prepend(QStringLiteral("part_"));
    return out + u'_' + QString::number(index);
}

} // namespace

QString folderName(const QString& title)
{
    QString name;
    for (const QChar c : title)
        name += (c == u'/' || c == u':' || c.category() == QChar::Other_Control) ? u'-' : c;
    if (name.isEmpty())
        name = QStringLiteral("Sketch");
    name = Graphemes::left(name, 60);
    // Room for the stamp and a number under the 255-byte limit of a name.
    while (name.toUtf8().size() > 200) {
        const QList<qsizetype> cuts = Graphemes::boundaries(name);
        qsizetype cut = 0;
        for (qsizetype at : cuts) {
            if (at < name.size())
                cut = at;
        }
        name.truncate(cut);
    }
    return name;
}

QString freeFolder(const QString& parent, const QString& name, const QDateTime& now)
{
    const QString base = QDir(parent).filePath(name + u' ' + now.toString(QStringLiteral("yyyy-MM-dd HH.mm.ss")));
    QString path = base;
    for (int n = 2; QFileInfo::exists(path) || QFileInfo(path).isSymLink(); ++n)
        path = base + u' ' + QString::number(n);
    return path;
}

QByteArray usda(const QList<Shape>& shapes, const QVector3D& camera, const QVector3D& lookAt)
{
    QString out = QStringLiteral("#usda 1.0\n(\n    defaultPrim = \"Sketch\"\n    metersPerUnit = 1\n    upAxis = \"Y\"\n)\n\n"
                                 "def Xform \"Sketch\"\n{\n");
    for (int i = 0; i < shapes.size(); ++i) {
        const Shape& shape = shapes[i];
        const QString prim = primName(shape.name, i);
        out += QStringLiteral("    def Xform \"%1\"\n    {\n").arg(prim);
        out += QStringLiteral("        matrix4d xformOp:transform = (");
        for (int column = 0; column < 4; ++column) {
            const QVector4D c = shape.world.column(column);
            out += QStringLiteral("(%1, %2, %3, %4)%5")
                       .arg(number(c.x()), number(c.y()), number(c.z()), number(c.w()),
                            column < 3 ? QStringLiteral(", ") : QString());
        }
        out += QStringLiteral(")\n        uniform token[] xformOpOrder = [\"xformOp:transform\"]\n\n");
        out += QStringLiteral("        def Mesh \"Shape\"\n        {\n            int[] faceVertexCounts = [");
        QStringList counts;
        for (qsizetype t = 0; t < shape.indices.size() / 3; ++t)
            counts << QStringLiteral("3");
        out += counts.join(QStringLiteral(", ")) + QStringLiteral("]\n            int[] faceVertexIndices = [");
        QStringList indices;
        for (quint32 index : shape.indices)
            indices << QString::number(index);
        out += indices.join(QStringLiteral(", ")) + QStringLiteral("]\n            point3f[] points = [");
        QStringList points;
        for (const QVector3D& p : shape.positions)
            points << vector(p);
        out += points.join(QStringLiteral(", ")) + QStringLiteral("]\n            normal3f[] normals = [");
        QStringList normals;
        for (const QVector3D& n : shape.normals)
            normals << vector(n);
        out += normals.join(QStringLiteral(", "))
            + QStringLiteral("] (\n                interpolation = \"vertex\"\n            )\n"
                             "            uniform token subdivisionScheme = \"none\"\n"
                             "            rel material:binding = </Sketch/%1/Look>\n        }\n\n")
                  .arg(prim);
        out += QStringLiteral("        def Material \"Look\"\n        {\n"
                              "            token outputs:surface.connect = </Sketch/%1/Look/Surface.outputs:surface>\n\n"
                              "            def Shader \"Surface\"\n            {\n"
                              "                uniform token info:id = \"UsdPreviewSurface\"\n"
                              "                color3f inputs:diffuseColor = %2\n"
                              "                float inputs:roughness = %3\n"
                              "                float inputs:metallic = %4\n"
                              "                token outputs:surface\n            }\n        }\n    }\n\n")
                   .arg(prim, vector(shape.color), number(shape.roughness), number(shape.metalness));
    }
    QMatrix4x4 view;
    view.lookAt(camera, lookAt, QVector3D(0, 1, 0));
    const QMatrix4x4 place = view.inverted();
    QStringList columns;
    for (int column = 0; column < 4; ++column) {
        const QVector4D c = place.column(column);
        columns << QStringLiteral("(%1, %2, %3, %4)").arg(number(c.x()), number(c.y()), number(c.z()), number(c.w()));
    }
    out += QStringLiteral("    def Camera \"Camera\"\n    {\n        matrix4d xformOp:transform = (%1)\n"
                          "        uniform token[] xformOpOrder = [\"xformOp:transform\"]\n"
                          "        float focalLength = 35\n    }\n\n"
                          "    def DistantLight \"Key\"\n    {\n        float inputs:intensity = 1.1\n"
                          "        float3 xformOp:rotateXYZ = (-60.16, 28.65, 0)\n"
                          "        uniform token[] xformOpOrder = [\"xformOp:rotateXYZ\"]\n    }\n\n"
                          "    def DomeLight \"Studio\"\n    {\n        float inputs:intensity = 0.4\n    }\n}\n")
               .arg(columns.join(QStringLiteral(", ")));
    return out.toUtf8();
}

QByteArray usdz(const QList<std::pair<QString, QByteArray>>& files)
{
    QByteArray out;
    QByteArray central;
    for (const auto& [name, data] : files) {
        const QByteArray path = name.toUtf8();
        const quint32 crc = quint32(crc32(0, reinterpret_cast<const Bytef*>(data.constData()), uInt(data.size())));
        const quint32 offset = quint32(out.size());
        // The extra field pads the data to a 64-byte boundary.
        const qsizetype header = 30 + path.size();
        const int pad = int((64 - (offset + header + 4) % 64) % 64);
        const int extra = 4 + pad;
        put32(out, 0x04034b50);
        put16(out, 10);
        put16(out, 0);
        put16(out, 0);  // stored
        put16(out, 0);
        put16(out, 0x21);
        put32(out, crc);
        put32(out, quint32(data.size()));
        put32(out, quint32(data.size()));
        put16(out, quint16(path.size()));
        put16(out, quint16(extra));
        out += path;
        put16(out, 0x1986);
        put16(out, quint16(pad));
        out += QByteArray(pad, '\0');
        out += data;

        put32(central, 0x02014b50);
        put16(central, 10);
        put16(central, 10);
        put16(central, 0);
        put16(central, 0);
        put16(central, 0);
        put16(central, 0x21);
        put32(central, crc);
        put32(central, quint32(data.size()));
        put32(central, quint32(data.size()));
        put16(central, quint16(path.size()));
        put16(central, 0);
        put16(central, 0);
        put16(central, 0);
        put16(central, 0);
        put32(central, 0);
        put32(central, offset);
        central += path;
    }
    const quint32 start = quint32(out.size());
    out += central;
    put32(out, 0x06054b50);
    put16(out, 0);
    put16(out, 0);
    put16(out, quint16(files.size()));
    put16(out, quint16(files.size()));
    put32(out, quint32(central.size()));
    put32(out, start);
    put16(out, 0);
    return out;
}

std::optional<QString> save(const QString& documents, const QString& id, const QString& title, const QString& program,
                            const QList<Shape>& shapes, const QVector3D& camera, const QVector3D& lookAt,
                            const std::optional<QImage>& picture, const QDateTime& now)
{
    const auto failed = [&id](const QString& why) -> std::optional<QString> {
        diagnosticLog(QStringLiteral("sketch: couldn't save ") + id + QStringLiteral(": ") + why);
        return std::nullopt;
    };
    if (documents.isEmpty())
        return failed(QStringLiteral("there is no Documents folder"));
    const QString parent = QDir(documents).filePath(QStringLiteral("Vimsel Sketches"));
    const QString folder = freeFolder(parent, folderName(title), now);
    // Everything is written into a hidden folder first, then renamed.
    const QString making = QDir(parent).filePath(u'.' + QFileInfo(folder).fileName() + QStringLiteral(".part"));
    if (!QDir().mkpath(making))
        return failed(QStringLiteral("the folder cannot be made"));
    const auto undo = [&making] { QDir(making).removeRecursively(); };
    QString error;
    if (!SafeFileWriter::write(QDir(making).filePath(QStringLiteral("sketch.js")), program.toUtf8(), fileMode, &error)) {
        undo();
        return failed(error);
    }
    const QByteArray model = usdz({{QStringLiteral("model.usda"), usda(shapes, camera, lookAt)}});
    if (!SafeFileWriter::write(QDir(making).filePath(QStringLiteral("model.usdz")), model, fileMode, &error)) {
        undo();
        diagnosticLog(QStringLiteral("sketch: couldn't write the 3D model for ") + id);
        return std::nullopt;
    }
    if (picture && !picture->isNull()) {
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        if (picture->save(&buffer, "PNG")
            && !SafeFileWriter::write(QDir(making).filePath(QStringLiteral("picture.png")), png, fileMode, &error)) {
            undo();
            return failed(error);
        }
    }
    if (!QDir().rename(making, folder)) {
        undo();
        return failed(QStringLiteral("the folder cannot be named"));
    }
    diagnosticLog(QStringLiteral("sketch: saved ") + id);
    return folder;
}

} // namespace vimsel::SketchSaver
