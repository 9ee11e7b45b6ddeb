#include "sketches/engine/SketchEngine.h"

#include "kit/OutsideText.h"
#include "sketches/engine/ScriptValues.h"
#include "sketches/model/SketchPlacement.h"
#include "store/DiagnosticLog.h"

#include <QJSEngine>

#include <cmath>

namespace vimsel {

namespace {

QJSValue array(QJSEngine& js, Float3 v)
{
    QJSValue list = js.newArray(3);
    list.setProperty(0, double(v.x));
    list.setProperty(1, double(v.y));
    list.setProperty(2, double(v.z));
    return list;
}

// The rotation reflected through the plane normal to `axis`: M · R · M.
Quat reflected(Quat q, int axis)
{
    Quat r{-q.x, -q.y, -q.z, q.w};
    if (axis == 0)
        r.x = q.x;
    else if (axis == 1)
        r.y = q.y;
    else
        r.z = q.z;
    return r;
}

} // namespace

std::vector<SketchEngine::Placement> SketchEngine::placements(const CommonOptions& common, const QString& kind,
                                                              std::optional<SketchEnds> ends, SketchPart& base,
                                                              bool* skipped)
{
    *skipped = false;
    Float3 at = common.at;
    Float3 turn = common.turn;
    if (ends) {
        at = (ends->from + ends->to) / 2;
        Float3 from = ends->from, to = ends->to;
        const auto parent = common.parent ? m_parts.find(*common.parent) : m_parts.end();
        if (parent != m_parts.end()) {
            const Mat4 inverse = parent->second.world.inverted();
            from = inverse.mapPoint(from);
            to = inverse.mapPoint(to);
            const float d = (to - from).length();
            if (!from.isFinite() || !to.isFinite() || !(d > 0.0005f) || !(d <= 20)) {
                warn(kind + QStringLiteral(" could not be placed between its ends on that parent (too far apart or not "
                                           "finite) and was skipped."));
                *skipped = true;
                return {};
            }
            if (auto* capsule = std::get_if<SketchShape::Capsule>(&base.shape.value)) {
                capsule->h = d;
                capsule->r = std::fmin(capsule->r, d / 2);
            } else if (auto* cylinder = std::get_if<SketchShape::Cylinder>(&base.shape.value)) {
                cylinder->h = d;
            }
        }
        const Float3 direction = (to - from) / (to - from).length();
        const Quat rotation = direction.y < -0.9999f ? Quat{1, 0, 0, 0} : SketchPlacement::upToDirection(direction);
        turn = SketchPlacement::turnDegrees(rotation);
    }

    std::vector<Placement> list;
    const Quat own = SketchPlacement::turnQuaternion(turn);
    for (int i = 0; i < common.copies; ++i) {
        const float angle = common.copies == 1 ? 0 : float(i) * 2 * floats::pi / float(common.copies);
        const Quat copy = Quat::axisAngle(common.copyAxis, angle);
        const Float3 offset = Mat4::rotation(copy).mapPoint(at - common.copyCenter);
        list.push_back({common.copyCenter + offset, SketchPlacement::turnDegrees(copy * own), false});
    }
    if (common.mirror) {
        const int s = *common.mirror;
        const std::optional<Float3> half = SketchPlacement::halfExtents(base.shape);
        if (common.copies == 1 && std::fabs(list.front().position[s]) < 0.02f && half) {
            const Mat4 r = Mat4::rotation(SketchPlacement::turnQuaternion(list.front().turn));
            float extent = 0;
            for (int k = 0; k < 3; ++k)
                extent += std::fabs(common.scale[k]) * (*half)[k] * std::fabs(r.at(s, k));
            list.front().position[s] = std::fmax(1.15f * extent, 0.05f);
            warn(OutsideText::isolated(common.name)
                 + QStringLiteral(" was mirrored across the middle, so the pair was spread apart."));
        }
        const std::size_t originals = list.size();
        for (std::size_t i = 0; i < originals; ++i) {
            Placement image = list[i];
            image.position[s] = -image.position[s];
            image.turn = SketchPlacement::turnDegrees(reflected(SketchPlacement::turnQuaternion(image.turn), s));
            image.mirrored = true;
            list.push_back(image);
        }
    }
    return list;
}

QJSValue SketchEngine::shapeCall(const QString& kind, const QJSValue& options)
{
    if (!m_js)
        return {};
    if (!ScriptValues::isPlainObject(options)) {
        warn(kind + QStringLiteral(" needs one options object; the part was skipped."));
        return placeholder();
    }
    const std::optional<SketchShape> shape = m_reader.readShape(kind, options);
    if (!shape)
        return placeholder();
    const std::optional<CommonOptions> common = m_reader.readCommonOptions(options, kind);
    if (!common)
        return placeholder();
    const bool betweenEnds = kind == u"cylinder" || kind == u"cone" || kind == u"capsule";
    const std::optional<SketchEnds> ends = betweenEnds ? m_reader.readEnds(options, true) : std::nullopt;

    SketchPart base;
    base.parent = common->parent;
    base.shape = *shape;
    base.scale = common->scale;
    base.pivot = common->pivot;
    base.material = common->material;
    base.color = common->color;
    base.pattern = common->pattern;
    base.cut = common->cut;
    bool skipped = false;
    std::vector<Placement> list = placements(*common, kind, ends, base, &skipped);
    if (skipped)
        return placeholder();

    const int existing = int(m_parts.size());
    if (existing >= partLimit) {
        warn(QStringLiteral("The 300-part sketch limit was reached; ") + kind + QStringLiteral(" was skipped."));
        return placeholder();
    }
    if (existing + int(list.size()) > partLimit) {
        warn(QStringLiteral("Copies of ") + OutsideText::isolated(common->name)
             + QStringLiteral(" were capped at the 300-part sketch limit."));
        list.resize(std::size_t(partLimit - existing));
    }

    const auto parent = common->parent ? m_parts.find(*common->parent) : m_parts.end();
    const bool hasParent = parent != m_parts.end();
    const Mat4 parentWorld = hasParent ? parent->second.world : Mat4{};
    const Mat4 intoParent = hasParent ? parentWorld.inverted() : Mat4{};
    QJSValue first;
    int made = 0;
    for (const Placement& placement : list) {
        const int id = m_nextID++;
        const Float3 position = hasParent ? intoParent.mapPoint(placement.position) : placement.position;
        if (!position.isFinite()) {
            warn(OutsideText::isolated(common->name)
                 + QStringLiteral(" could not be placed relative to its parent and was skipped."));
            continue;
        }
        ++made;
        SketchPart part = base;
        part.id = id;
        part.name = made == 1 ? common->name : common->name + QString::number(made);
        part.at = position;
        part.turn = placement.turn;
        if (placement.mirrored) {
            const int s = *common->mirror;
            part.shape = SketchPlacement::mirrored(base.shape, s);
            part.pivot[s] = -part.pivot[s];
        }
        QJSValue handle = m_js->newObject();
        handle.setProperty(QStringLiteral("id"), id);
        handle.setProperty(QStringLiteral("name"), part.name);
        handle.setProperty(QStringLiteral("at"), array(*m_js, placement.position));
        handle.setProperty(QStringLiteral("turn"), array(*m_js, placement.turn));
        handle.setProperty(QStringLiteral("scale"), array(*m_js, part.scale));
        handle.setProperty(QStringLiteral("visible"), true);
        handle.setProperty(QStringLiteral("glow"), 0);
        const Mat4 local = SketchPlacement::localTransform(part);
        m_parts.emplace(id, PartRecord{part, handle, hasParent ? parentWorld * local : local, placement.position});
        if (made == 1)
            first = handle;
        if (hookFilled(bool(m_output.event), "sketches: sketch shape calls", "event"))
            m_output.event(SketchEvent{SketchEvent::Part{part}});
    }
    return made > 0 ? first : placeholder();
}

} // namespace vimsel
