#include "boards/ModelSceneBuilder.h"

#include "boards/ModelOutline.h"
#include "boards/shapes/ModelShapes.h"
#include "store/DiagnosticLog.h"

#include <algorithm>
#include <cmath>

namespace vimsel {

namespace {

float degrees(const QList<double>& list, int i)
{
    return i < list.size() ? float(list[i] * M_PI / 180) : 0.0f;
}

QVector3D padded(const QList<double>& list)
{
    const auto at = [&](int i) { return i < list.size() ? float(list[i]) : 0.0f; };
    return {at(0), at(1), at(2)};
}

} // namespace

QQuaternion BuiltModel::turn(const QVector3D& rotation)
{
    const auto about = [](float x, float y, float z, float radians) {
        return QQuaternion::fromAxisAndAngle(x, y, z, float(radians * 180 / M_PI));
    };
    return about(1, 0, 0, rotation.x()) * about(0, 1, 0, rotation.y()) * about(0, 0, 1, rotation.z());
}

QMatrix4x4 BuiltModel::holderMatrix(const QVector3D& position, const QVector3D& rotation, const QVector3D& pivot,
                                    float scale)
{
    QMatrix4x4 m;
    m.translate(position);
    m.rotate(turn(rotation));
    m.scale(scale);
    m.translate(-pivot);
    return m;
}

BuiltModel::Framing BuiltModel::frame(const QVector3D& extent)
{
    Framing f;
    f.r = std::max(0.2f, extent.length() / 2);
    f.occlusionRadius = 0.15f * f.r;
    f.far = std::max(20 * f.r, 100.0f);
    f.camera = {0.12f * f.r, 0.9f * f.r, 2.85f * f.r};
    f.lookAt = {0, -0.08f * f.r, 0};
    f.floorY = -extent.y() / 2 - 0.015f * f.r;
    return f;
}

namespace ModelSceneBuilder {

std::optional<Mesh> geometry(const Model3D::Part& part)
{
    QList<float> size;
    for (double value : part.size)
        size.append(std::max(0.005f, float(value)));
    if (size.isEmpty())
        size.append(0.3f);
    const float s1 = size[0];
    const std::optional<float> s2 = size.size() > 1 ? std::optional<float>(size[1]) : std::nullopt;
    const std::optional<float> s3 = size.size() > 2 ? std::optional<float>(size[2]) : std::nullopt;
    const QString& shape = part.shape;

    if (shape == QLatin1String("blob")) {
        std::vector<Ball> balls;
        for (const QList<double>& b : part.balls)
            balls.push_back({{float(b[0]), float(b[1]), float(b[2])}, std::fabs(float(b[3]))});
        std::vector<Stick> sticks;
        for (const QList<double>& k : part.sticks) {
            const float r1 = std::fabs(float(k[6]));
            sticks.push_back({{float(k[0]), float(k[1]), float(k[2])},
                              {float(k[3]), float(k[4]), float(k[5])},
                              r1,
                              k.size() > 7 ? std::fabs(float(k[7])) : r1});
        }
        const std::optional<float> blend = part.blend ? std::optional<float>(float(*part.blend)) : std::nullopt;
        return ModelShapes::blob(balls, sticks, blend, 56);
    }
    if (shape == QLatin1String("tube")) {
        std::vector<Float3> path;
        for (const QList<double>& p : part.points)
            path.push_back({float(p[0]), float(p[1]), float(p[2])});
        return ModelShapes::tube(path, s1, s2);
    }
    if (shape == QLatin1String("lathe")) {
        std::vector<Float2> profile;
        for (const QList<double>& p : part.profile)
            profile.push_back({std::fabs(float(p[0])), float(p[1])});
        return ModelShapes::lathe(profile, 64);
    }
    if (shape == QLatin1String("box") || shape == QLatin1String("cube")) {
        const Float3 box{s1, s2.value_or(s1), s3.value_or(s1)};
        return ModelShapes::box(box, 0.12f * std::fmin(box.x, std::fmin(box.y, box.z)), 5);
    }
    if (shape == QLatin1String("cylinder"))
        return ModelShapes::cone(s1, s1, s2.value_or(0.5f), 64);
    if (shape == QLatin1String("cone")) {
        if (s3)
            return ModelShapes::cone(s1, *s2, *s3, 64);
        return ModelShapes::cone(s1, 0, s2.value_or(0.4f), 64);
    }
    if (shape == QLatin1String("capsule"))
        return ModelShapes::capsule(s1, std::max(2 * s1, s2.value_or(0.6f)), 48, 16);
    if (shape == QLatin1String("torus") || shape == QLatin1String("ring"))
        return ModelShapes::torus(s1, s2.value_or(0.06f), 72, 28);
    return ModelShapes::sphere(s1, 64);
}

BuiltModel build(const Model3D& model)
{
    BuiltModel built;
    QList<QMatrix4x4> inModel;  // each built holder in the model node's space
    for (int i = 0; i < model.parts.size(); ++i) {
        const Model3D::Part& part = model.parts[i];
        std::optional<Mesh> mesh = geometry(part);
        if (!mesh) {
            diagnosticLog(QStringLiteral("boards: model part %1 (%2) left out").arg(i).arg(part.shape));
            continue;
        }
        BuiltModel::Part node;
        node.index = i;
        node.mesh = std::move(*mesh);
        node.outline = ModelOutline::extremes(node.mesh);
        node.material = ModelMaterial::make(part.material, part.color);
        if (part.scale) {
            const QList<double>& s = *part.scale;
            const float x = float(s[0]);
            node.shapeScale = {x, s.size() > 1 ? float(s[1]) : x, s.size() > 2 ? float(s[2]) : x};
        }
        QVector3D position = padded(part.position);
        node.rotation = {degrees(part.rotation, 0), degrees(part.rotation, 1), degrees(part.rotation, 2)};
        if (part.pivot && part.pivot->size() == 3) {
            node.pivot = padded(*part.pivot);
            position += node.pivot;
        }
        QMatrix4x4 parentInModel;
        if (part.parent && built.nodes.contains(*part.parent)) {
            node.parent = built.nodes.value(*part.parent);
            parentInModel = inModel[node.parent];
            position = parentInModel.inverted().map(position);
        }
        node.position = position;
        inModel.append(parentInModel * BuiltModel::holderMatrix(node.position, node.rotation, node.pivot));
        built.nodes.insert(part.name, int(built.parts.size()));
        built.parts.append(std::move(node));
    }

    // The model's box with every part at full size, then centred on it.
    std::optional<QVector3D> low, high;
    for (int i = 0; i < built.parts.size(); ++i) {
        const BuiltModel::Part& part = built.parts[i];
        const Mesh::Bounds bounds = part.mesh.bounds();
        QMatrix4x4 shape = inModel[i];
        shape.scale(part.shapeScale);
        for (int corner = 0; corner < 8; ++corner) {
            const QVector3D p = shape.map(QVector3D(corner & 1 ? bounds.high.x : bounds.low.x,
                                                    corner & 2 ? bounds.high.y : bounds.low.y,
                                                    corner & 4 ? bounds.high.z : bounds.low.z));
            low = low ? QVector3D(std::min(low->x(), p.x()), std::min(low->y(), p.y()), std::min(low->z(), p.z())) : p;
            high = high ? QVector3D(std::max(high->x(), p.x()), std::max(high->y(), p.y()), std::max(high->z(), p.z()))
                        : p;
        }
    }
    const QVector3D extent = low ? *high - *low : QVector3D();
    built.modelOffset = low ? -(*low + *high) / 2 : QVector3D();

    built.framing = BuiltModel::frame(extent);

    for (auto label = model.labels.cbegin(); label != model.labels.cend(); ++label) {
        if (built.nodes.contains(label.key()))
            built.labelled.append({built.nodes.value(label.key()), label.value()});
    }
    return built;
}

} // namespace ModelSceneBuilder

} // namespace vimsel
