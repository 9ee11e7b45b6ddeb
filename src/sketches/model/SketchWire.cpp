#include "sketches/model/SketchWire.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <cmath>
#include <cstring>

namespace vimsel::SketchWire {

QByteArray frame(const QJsonObject& message)
{
    const QByteArray body = QJsonDocument(message).toJson(QJsonDocument::Compact);
    const auto length = quint32(body.size());
    QByteArray out(4, Qt::Uninitialized);
    for (int i = 0; i < 4; ++i)
        out[i] = char((length >> (8 * i)) & 0xff);
    return out + body;
}

void FrameReader::append(const QByteArray& bytes)
{
    if (m_offset > 0 && m_offset * 2 > m_buffer.size()) {
        m_buffer.remove(0, m_offset);
        m_offset = 0;
    }
    m_buffer += bytes;
}

std::optional<QJsonObject> FrameReader::next()
{
    if (m_failed || m_buffer.size() - m_offset < 4)
        return std::nullopt;
    quint32 length = 0;
    for (int i = 0; i < 4; ++i)
        length |= quint32(quint8(m_buffer.at(m_offset + i))) << (8 * i);
    if (length > quint32(maximumFrame)) {
        m_failed = true;
        return std::nullopt;
    }
    if (m_buffer.size() - m_offset - 4 < qsizetype(length))
        return std::nullopt;
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(m_buffer.mid(m_offset + 4, qsizetype(length)), &error);
    m_offset += 4 + qsizetype(length);
    if (error.error != QJsonParseError::NoError || !document.isObject()) {
        m_failed = true;
        return std::nullopt;
    }
    return document.object();
}

namespace {

QJsonArray vector(Float3 v)
{
    return {double(v.x), double(v.y), double(v.z)};
}

QJsonArray points(const std::vector<Float3>& list)
{
    QJsonArray out;
    for (const Float3& p : list)
        out.append(vector(p));
    return out;
}

QJsonArray points(const std::vector<Float2>& list)
{
    QJsonArray out;
    for (const Float2& p : list)
        out.append(QJsonArray{double(p.x), double(p.y)});
    return out;
}

QJsonObject encodeShape(const SketchShape& shape)
{
    return std::visit(
        [](const auto& s) -> QJsonObject {
            using Case = std::decay_t<decltype(s)>;
            if constexpr (std::is_same_v<Case, SketchShape::Box>) {
                return {{"kind", "box"}, {"size", vector(s.size)}, {"round", double(s.round)}};
            } else if constexpr (std::is_same_v<Case, SketchShape::Sphere>) {
                return {{"kind", "sphere"}, {"r", double(s.r)}};
            } else if constexpr (std::is_same_v<Case, SketchShape::Capsule>) {
                return {{"kind", "capsule"}, {"r", double(s.r)}, {"h", double(s.h)}};
            } else if constexpr (std::is_same_v<Case, SketchShape::Cylinder>) {
                return {{"kind", "cylinder"}, {"r", double(s.r)},         {"r2", double(s.r2)},
                        {"h", double(s.h)},   {"inner", double(s.inner)}, {"round", double(s.round)}};
            } else if constexpr (std::is_same_v<Case, SketchShape::Torus>) {
                return {{"kind", "torus"}, {"ring", double(s.ring)}, {"pipe", double(s.pipe)}};
            } else if constexpr (std::is_same_v<Case, SketchShape::Blob>) {
                QJsonArray balls, sticks;
                for (const Ball& b : s.balls)
                    balls.append(QJsonArray{double(b.center.x), double(b.center.y), double(b.center.z), double(b.radius)});
                for (const Stick& k : s.sticks)
                    sticks.append(QJsonArray{double(k.from.x), double(k.from.y), double(k.from.z), double(k.to.x),
                                             double(k.to.y), double(k.to.z), double(k.r1), double(k.r2)});
                QJsonObject out{{"kind", "blob"}, {"balls", balls}, {"sticks", sticks}};
                if (s.blend)
                    out.insert("blend", double(*s.blend));
                return out;
            } else if constexpr (std::is_same_v<Case, SketchShape::Tube>) {
                return {{"kind", "tube"}, {"path", points(s.path)}, {"r", double(s.r)}, {"r2", double(s.r2)}};
            } else if constexpr (std::is_same_v<Case, SketchShape::Arrow>) {
                return {{"kind", "arrow"},
                        {"path", points(s.path)},
                        {"r", double(s.r)},
                        {"head", double(s.head)},
                        {"headR", double(s.headR)}};
            } else if constexpr (std::is_same_v<Case, SketchShape::Lathe>) {
                return {{"kind", "lathe"}, {"profile", points(s.profile)}};
            } else if constexpr (std::is_same_v<Case, SketchShape::Gear>) {
                return {{"kind", "gear"}, {"r", double(s.r)}, {"teeth", s.teeth}, {"h", double(s.h)}, {"hole", double(s.hole)}};
            } else if constexpr (std::is_same_v<Case, SketchShape::Spring>) {
                return {{"kind", "spring"},
                        {"r", double(s.r)},
                        {"coils", double(s.coils)},
                        {"h", double(s.h)},
                        {"wire", double(s.wire)}};
            } else {
                return {{"kind", "extrude"},
                        {"outline", points(s.outline)},
                        {"depth", double(s.depth)},
                        {"round", double(s.round)}};
            }
        },
        shape.value);
}

// Reads with every value checked; the first bad one spoils the whole.
class Reader {
public:
    bool ok = true;

    // Finite after narrowing: a double beyond the float range is refused.
    float number(const QJsonValue& value)
    {
        const float narrowed = float(value.toDouble());
        if (!value.isDouble() || !std::isfinite(narrowed)) {
            ok = false;
            return 0;
        }
        return narrowed;
    }
    int integer(const QJsonValue& value)
    {
        const double d = value.toDouble(std::nan(""));
        if (!value.isDouble() || !(std::fabs(d) < 2147483647.0) || d != std::floor(d)) {
            ok = false;
            return 0;
        }
        return int(d);
    }
    QString text(const QJsonValue& value)
    {
        if (!value.isString())
            ok = false;
        return value.toString();
    }
    QJsonArray array(const QJsonValue& value, qsizetype size = -1)
    {
        const QJsonArray list = value.toArray();
        if (!value.isArray() || (size >= 0 && list.size() != size))
            ok = false;
        return list;
    }
    Float3 vector(const QJsonValue& value)
    {
        const QJsonArray list = array(value, 3);
        return ok ? Float3{number(list.at(0)), number(list.at(1)), number(list.at(2))} : Float3{};
    }
    std::vector<Float3> points3(const QJsonValue& value)
    {
        std::vector<Float3> out;
        for (const QJsonValue& p : array(value))
            out.push_back(vector(p));
        return out;
    }
    std::vector<Float2> points2(const QJsonValue& value)
    {
        std::vector<Float2> out;
        for (const QJsonValue& p : array(value)) {
            const QJsonArray pair = array(p, 2);
            if (ok)
                out.push_back({number(pair.at(0)), number(pair.at(1))});
        }
        return out;
    }

    SketchShape shape(const QJsonObject& o)
    {
        const QString kind = text(o.value("kind"));
        if (kind == u"box")
            return {SketchShape::Box{vector(o.value("size")), number(o.value("round"))}};
        if (kind == u"sphere")
            return {SketchShape::Sphere{number(o.value("r"))}};
        if (kind == u"capsule")
            return {SketchShape::Capsule{number(o.value("r")), number(o.value("h"))}};
        if (kind == u"cylinder")
            return {SketchShape::Cylinder{number(o.value("r")), number(o.value("r2")), number(o.value("h")),
                                          number(o.value("inner")), number(o.value("round"))}};
        if (kind == u"torus")
            return {SketchShape::Torus{number(o.value("ring")), number(o.value("pipe"))}};
        if (kind == u"blob") {
            SketchShape::Blob blob;
            for (const QJsonValue& b : array(o.value("balls"))) {
                const QJsonArray v = array(b, 4);
                if (ok)
                    blob.balls.push_back({{number(v.at(0)), number(v.at(1)), number(v.at(2))}, number(v.at(3))});
            }
            for (const QJsonValue& k : array(o.value("sticks"))) {
                const QJsonArray v = array(k, 8);
                if (ok)
                    blob.sticks.push_back({{number(v.at(0)), number(v.at(1)), number(v.at(2))},
                                           {number(v.at(3)), number(v.at(4)), number(v.at(5))},
                                           number(v.at(6)),
                                           number(v.at(7))});
            }
            if (o.contains("blend"))
                blob.blend = number(o.value("blend"));
            return {blob};
        }
        if (kind == u"tube")
            return {SketchShape::Tube{points3(o.value("path")), number(o.value("r")), number(o.value("r2"))}};
        if (kind == u"arrow")
            return {SketchShape::Arrow{points3(o.value("path")), number(o.value("r")), number(o.value("head")),
                                       number(o.value("headR"))}};
        if (kind == u"lathe")
            return {SketchShape::Lathe{points2(o.value("profile"))}};
        if (kind == u"gear")
            return {SketchShape::Gear{number(o.value("r")), integer(o.value("teeth")), number(o.value("h")),
                                      number(o.value("hole"))}};
        if (kind == u"spring")
            return {SketchShape::Spring{number(o.value("r")), number(o.value("coils")), number(o.value("h")),
                                        number(o.value("wire"))}};
        if (kind == u"extrude")
            return {SketchShape::Extrude{points2(o.value("outline")), number(o.value("depth")), number(o.value("round"))}};
        ok = false;
        return {};
    }

    SketchPart part(const QJsonObject& o)
    {
        SketchPart part;
        part.id = integer(o.value("id"));
        if (o.contains("parent"))
            part.parent = integer(o.value("parent"));
        part.name = text(o.value("name"));
        part.shape = shape(o.value("shape").toObject());
        part.at = vector(o.value("at"));
        part.turn = vector(o.value("turn"));
        part.scale = vector(o.value("scale"));
        part.pivot = vector(o.value("pivot"));
        part.material = text(o.value("material"));
        part.color = text(o.value("color"));
        if (o.contains("pattern")) {
            const QJsonObject p = o.value("pattern").toObject();
            const std::optional<SketchPattern::Kind> kind = SketchPattern::kindNamed(text(p.value("kind")));
            if (!kind)
                ok = false;
            part.pattern = SketchPattern{kind.value_or(SketchPattern::Kind::Stripes), text(p.value("color")),
                                         number(p.value("scale")), integer(p.value("axis")), number(p.value("amount"))};
        }
        if (!o.value("cut").isBool())
            ok = false;
        part.cut = o.value("cut").toBool();
        return part;
    }
};

} // namespace

QJsonObject encode(const SketchEvent& event)
{
    return std::visit(
        [](const auto& e) -> QJsonObject {
            using Case = std::decay_t<decltype(e)>;
            if constexpr (std::is_same_v<Case, SketchEvent::Part>) {
                const SketchPart& p = e.part;
                QJsonObject part{{"id", p.id},
                                 {"name", p.name},
                                 {"shape", encodeShape(p.shape)},
                                 {"at", vector(p.at)},
                                 {"turn", vector(p.turn)},
                                 {"scale", vector(p.scale)},
                                 {"pivot", vector(p.pivot)},
                                 {"material", p.material},
                                 {"color", p.color},
                                 {"cut", p.cut}};
                if (p.parent)
                    part.insert("parent", *p.parent);
                if (p.pattern)
                    part.insert("pattern", QJsonObject{{"kind", SketchPattern::name(p.pattern->kind)},
                                                       {"color", p.pattern->color},
                                                       {"scale", double(p.pattern->scale)},
                                                       {"axis", p.pattern->axis},
                                                       {"amount", double(p.pattern->amount)}});
                return {{"part", part}};
            } else if constexpr (std::is_same_v<Case, SketchEvent::Label>) {
                return {{"label", QJsonObject{{"part", e.part}, {"text", e.text}}}};
            } else if constexpr (std::is_same_v<Case, SketchEvent::Title>) {
                return {{"title", e.text}};
            } else if constexpr (std::is_same_v<Case, SketchEvent::Spin>) {
                return {{"spin", e.enabled}};
            } else {
                return {{"warning", e.text}};
            }
        },
        event.value);
}

std::optional<SketchEvent> decodeEvent(const QJsonObject& object)
{
    Reader read;
    SketchEvent event;
    if (object.contains("part")) {
        event.value = SketchEvent::Part{read.part(object.value("part").toObject())};
    } else if (object.contains("label")) {
        const QJsonObject label = object.value("label").toObject();
        event.value = SketchEvent::Label{read.integer(label.value("part")), read.text(label.value("text"))};
    } else if (object.contains("title")) {
        event.value = SketchEvent::Title{read.text(object.value("title"))};
    } else if (object.contains("spin") && object.value("spin").isBool()) {
        event.value = SketchEvent::Spin{object.value("spin").toBool()};
    } else if (object.contains("warning")) {
        event.value = SketchEvent::Warning{read.text(object.value("warning"))};
    } else {
        return std::nullopt;
    }
    if (!read.ok)
        return std::nullopt;
    return event;
}

QJsonObject encode(const SketchPoses& poses)
{
    QJsonArray list;
    for (auto it = poses.cbegin(); it != poses.cend(); ++it) {
        const SketchPose& pose = it.value();
        list.append(QJsonArray{it.key(), vector(pose.at), vector(pose.turn), vector(pose.scale), pose.visible,
                               double(pose.glow)});
    }
    return {{"poses", list}};
}

std::optional<SketchPoses> decodePoses(const QJsonObject& object)
{
    Reader read;
    SketchPoses poses;
    for (const QJsonValue& entry : read.array(object.value("poses"))) {
        const QJsonArray pose = read.array(entry, 6);
        if (!read.ok || !pose.at(4).isBool())
            return std::nullopt;
        poses.insert(read.integer(pose.at(0)),
                     {read.vector(pose.at(1)), read.vector(pose.at(2)), read.vector(pose.at(3)), pose.at(4).toBool(),
                      read.number(pose.at(5))});
    }
    if (!read.ok)
        return std::nullopt;
    return poses;
}

} // namespace vimsel::SketchWire
