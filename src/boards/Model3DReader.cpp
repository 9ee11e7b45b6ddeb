#include "boards/Model3DReader.h"

#include "kit/Graphemes.h"

#include <QJsonArray>

#include <algorithm>
#include <cmath>

namespace vimsel {

namespace {

std::optional<double> number(const QJsonValue& value)
{
    if (value.isBool())
        return value.toBool() ? 1.0 : 0.0;
    if (value.isDouble() && std::isfinite(value.toDouble()))
        return value.toDouble();
    return std::nullopt;
}

// JSON true and false, or the numbers 1 and 0; otherwise `fallback`.
bool flag(const QJsonValue& value, bool fallback)
{
    if (value.isBool())
        return value.toBool();
    if (value.isDouble() && value.toDouble() == 1)
        return true;
    if (value.isDouble() && value.toDouble() == 0)
        return false;
    return fallback;
}

double clampedNumber(const QJsonValue& value, double fallback, double low, double high)
{
    const std::optional<double> read = number(value);
    return read ? std::clamp(*read, low, high) : fallback;
}

QList<double> defaultSize(const QJsonObject& part, const QString& shape)
{
    if (!part.contains(QLatin1String("scale")))
        return {0.3};
    if (shape == QLatin1String("box") || shape == QLatin1String("cube"))
        return {1, 1, 1};
    if (shape == QLatin1String("cylinder") || shape == QLatin1String("capsule") || shape == QLatin1String("cone"))
        return {0.5, 1};
    if (shape == QLatin1String("torus") || shape == QLatin1String("ring"))
        return {0.4, 0.1};
    return {0.5};
}

int cost(const Model3D::Part& part)
{
    return int(part.balls.size() + part.sticks.size() + part.points.size() / 4);
}

} // namespace

std::optional<QList<double>> Model3DReader::numberList(const QJsonValue& value, int max, double limit)
{
    if (!value.isArray())
        return std::nullopt;
    const QJsonArray array = value.toArray();
    QList<double> out;
    for (qsizetype i = 0; i < std::min<qsizetype>(array.size(), max); ++i) {
        if (const std::optional<double> read = number(array.at(i)))
            out << std::clamp(*read, -limit, limit);
    }
    return out;
}

QList<QList<double>> Model3DReader::numberLists(const QJsonValue& value, int maxLists, int maxEach, int minEach)
{
    QList<QList<double>> out;
    if (!value.isArray())
        return out;
    const QJsonArray array = value.toArray();
    for (qsizetype i = 0; i < std::min<qsizetype>(array.size(), maxLists); ++i) {
        const std::optional<QList<double>> list = numberList(array.at(i), maxEach, 10);
        if (list && list->size() >= minEach)
            out << *list;
    }
    return out;
}

std::optional<Model3D::Part> Model3DReader::part(const QJsonObject& object, int index)
{
    const QJsonValue shape = object.value(QLatin1String("shape"));
    if (!shape.isString())
        return std::nullopt;
    Model3D::Part part;
    part.shape = shape.toString().toLower();
    const QJsonValue name = object.value(QLatin1String("name"));
    part.name = name.isString() ? name.toString() : QStringLiteral("part%1").arg(index);

    QList<double> size = numberList(object.value(QLatin1String("size")), 3, 5).value_or(QList<double>());
    for (double& value : size)
        value = std::abs(value);
    part.size = size.isEmpty() ? defaultSize(object, part.shape) : size;
    part.position = numberList(object.value(QLatin1String("pos")), 3, 10).value_or(QList<double>{0, 0, 0});
    part.rotation = numberList(object.value(QLatin1String("rot")), 3, 720).value_or(QList<double>{0, 0, 0});
    if (std::optional<QList<double>> scale = numberList(object.value(QLatin1String("scale")), 3, 10);
        scale && !scale->isEmpty()) {
        for (double& value : *scale)
            value = std::max(std::abs(value), 0.01);
        part.scale = scale;
    }
    const QJsonValue color = object.value(QLatin1String("color"));
    part.color = color.isString() ? color.toString() : QStringLiteral("#9a9aa8");
    const QJsonValue material = object.value(QLatin1String("mat"));
    if (material.isString())
        part.material = material.toString().toLower();
    else if (flag(object.value(QLatin1String("metal")), false))
        part.material = QStringLiteral("metal");
    const QJsonValue parent = object.value(QLatin1String("parent"));
    if (parent.isString())
        part.parent = parent.toString();
    part.pivot = numberList(object.value(QLatin1String("pivot")), 3, 10);
    part.balls = numberLists(object.value(QLatin1String("balls")), 48, 4, 4);
    part.sticks = numberLists(object.value(QLatin1String("sticks")), 48, 8, 7);
    if (const std::optional<double> blend = number(object.value(QLatin1String("blend"))))
        part.blend = std::clamp(*blend, 0.0, 2.0);
    part.points = numberLists(object.value(QLatin1String("points")), 24, 3, 3);
    part.profile = numberLists(object.value(QLatin1String("profile")), 32, 2, 2);
    return part;
}

std::optional<Model3D::Move> Model3DReader::move(const QJsonObject& object)
{
    const QJsonValue part = object.value(QLatin1String("part"));
    if (!part.isString())
        return std::nullopt;
    using Kind = Model3D::Move::Kind;
    const std::pair<Kind, double> kinds[] = {{Kind::swing, 720}, {Kind::bob, 5}, {Kind::turn, 720}};
    const char* names[] = {"swing", "bob", "turn"};
    for (int i = 0; i < 3; ++i) {
        const std::optional<QList<double>> amount = numberList(object.value(QLatin1String(names[i])), 3,
                                                               kinds[i].second);
        if (!amount || amount->size() != 3)
            continue;
        Model3D::Move move;
        move.part = part.toString();
        move.kind = kinds[i].first;
        move.amount = *amount;
        move.period = clampedNumber(object.value(QLatin1String("period")), 1.5, 0.3, 20);
        move.delay = clampedNumber(object.value(QLatin1String("delay")), 0, 0, 10);
        return move;
    }
    return std::nullopt;
}

std::optional<Model3D> Model3DReader::parse(const QJsonObject& object)
{
    Model3D model;
    const QJsonValue parts = object.value(QLatin1String("parts"));
    if (parts.isArray()) {
        const QJsonArray array = parts.toArray();
        const qsizetype looked = std::min<qsizetype>(array.size(), maxParts);
        bool objects = true;
        for (qsizetype i = 0; i < looked; ++i)
            objects = objects && array.at(i).isObject();
        for (qsizetype i = 0; objects && i < looked; ++i) {
            if (std::optional<Model3D::Part> read = part(array.at(i).toObject(), int(i)))
                model.parts << *read;
        }
    }
    if (model.parts.isEmpty())
        return std::nullopt;

    // Blobs and tubes share one budget; once a part overruns it, every later
    // part loses its balls, sticks and points.
    int left = primitiveBudget;
    bool spent = false;
    for (Model3D::Part& part : model.parts) {
        const int needed = cost(part);
        if (!spent && needed <= left) {
            left -= needed;
            continue;
        }
        spent = true;
        part.balls.clear();
        part.sticks.clear();
        part.points.clear();
    }

    const QJsonValue labels = object.value(QLatin1String("labels"));
    if (labels.isObject()) {
        const QJsonObject table = labels.toObject();
        bool strings = true;
        for (auto it = table.constBegin(); it != table.constEnd(); ++it)
            strings = strings && it.value().isString();
        for (auto it = table.constBegin(); strings && it != table.constEnd() && model.labels.size() < maxLabels;
             ++it)
            model.labels.insert(it.key(), Graphemes::left(it.value().toString(), 30));
    }

    const QJsonValue moves = object.value(QLatin1String("moves"));
    if (moves.isArray()) {
        const QJsonArray array = moves.toArray();
        const qsizetype looked = std::min<qsizetype>(array.size(), maxMoves);
        bool objects = true;
        for (qsizetype i = 0; i < looked; ++i)
            objects = objects && array.at(i).isObject();
        for (qsizetype i = 0; objects && i < looked; ++i) {
            if (std::optional<Model3D::Move> read = move(array.at(i).toObject()))
                model.moves << *read;
        }
    }
    model.spin = flag(object.value(QLatin1String("spin")), true);
    return model;
}

} // namespace vimsel
