#include "sketches/engine/SketchOptionReader.h"

#include "boards/shapes/OutlinePolygon.h"
#include "kit/Graphemes.h"
#include "sketches/engine/ScriptValues.h"
#include "sketches/model/SketchPathParser.h"

#include <cmath>

namespace vimsel {

using namespace ScriptValues;

std::optional<std::vector<Float2>> SketchOptionReader::readPoints(const QJSValue& options, const QString& kind,
                                                                  const PointRules& rules, bool* fromPath)
{
    const QString label = kind + u' ' + rules.key;
    const QJSValue list = options.property(rules.key);
    *fromPath = false;
    if (!isAbsent(list)) {
        if (!list.isArray())
            return std::nullopt;
        const int n = length(list).value_or(0);
        if (n > rules.limit)
            m_services.warn(label + QStringLiteral(" was capped at %1 points.").arg(rules.limit));
        std::vector<Float2> points;
        for (int i = 0; i < std::min(n, rules.limit); ++i) {
            const std::optional<Float2> p = point2(list.property(quint32(i)));
            if (!p)
                return std::nullopt;
            points.push_back({clamped(label, p->x, rules.xLow, rules.xHigh), clamped(label, p->y, rules.yLow, rules.yHigh)});
        }
        return points;
    }
    const QJSValue path = options.property(QStringLiteral("path"));
    if (isAbsent(path))
        return std::nullopt;
    const auto refuse = [&](const QString& message) -> std::nullopt_t {
        m_services.warn(message);
        return std::nullopt;
    };
    if (!path.isString())
        return refuse(kind + QStringLiteral(" path must be a string; the part was skipped."));
    const QString text = path.toString();
    if (text.size() > 4000 && Graphemes::count(text) > 4000)
        return refuse(kind + QStringLiteral(" path exceeded 4000 characters; the part was skipped."));
    const SketchPathParser::Result parsed = SketchPathParser::parse(text);
    if (parsed.error)
        return refuse(QStringLiteral("Invalid ") + kind + QStringLiteral(" path: ") + *parsed.error
                      + QStringLiteral("; the part was skipped."));
    if (parsed.clamped)
        m_services.warn(kind + QStringLiteral(" path coordinates were clamped to model units -10...10."));
    *fromPath = true;
    for (const SketchPathParser::Subpath& subpath : parsed.subpaths) {
        if (rules.closed ? subpath.closed && subpath.points.size() > 2 : subpath.points.size() > 1)
            return subpath.points;
    }
    if (rules.closed)
        return refuse(kind + QStringLiteral(" path needs a closed M...Z outline with at least three points; the part was skipped."));
    return refuse(kind + QStringLiteral(" path needs at least two points; the part was skipped."));
}

bool SketchOptionReader::isUsableOutline(const std::vector<Float2>& points, const QString& label)
{
    std::vector<Float2> clean;
    for (const Float2& p : points) {
        if (clean.empty() || (p - clean.back()).lengthSquared() > 1e-12f)
            clean.push_back(p);
    }
    if (clean.size() > 3 && (clean.back() - clean.front()).lengthSquared() <= 1e-12f)
        clean.pop_back();
    const std::size_t n = clean.size();
    float twiceArea = 0;
    for (std::size_t i = 0; i < n; ++i)
        twiceArea += clean[i].x * clean[(i + 1) % n].y - clean[i].y * clean[(i + 1) % n].x;
    if (n < 3 || !std::isfinite(twiceArea) || !(std::fabs(twiceArea) > 1e-8f)) {
        m_services.warn(label + QStringLiteral(" is degenerate; the part was skipped."));
        return false;
    }
    for (std::size_t i = 0; i < n; ++i) {
        for (std::size_t j = i + 2; j < n; ++j) {
            if (i == 0 && j == n - 1)
                continue;
            if (OutlinePolygon::segmentsIntersect(clean[i], clean[i + 1], clean[j], clean[(j + 1) % n])) {
                m_services.warn(label + QStringLiteral(" self-intersects; the part was skipped."));
                return false;
            }
        }
    }
    return true;
}

std::optional<SketchShape> SketchOptionReader::readLathe(const QJSValue& options)
{
    const QString kind = QStringLiteral("lathe");
    const QString usage = QStringLiteral("profile needs at least two [radius,y] points");
    bool fromPath = false;
    std::optional<std::vector<Float2>> points =
        readPoints(options, kind, {QStringLiteral("profile"), false, 48, 0, 20, -20, 20}, &fromPath);
    if (!points || points->size() < 2)
        return skip(kind, usage);
    if (fromPath) {
        for (Float2& p : *points)
            p.x = clamped(QStringLiteral("lathe path radius"), p.x, 0, 10);
    }
    return SketchShape{SketchShape::Lathe{std::move(*points)}};
}

std::optional<SketchShape> SketchOptionReader::readExtrude(const QJSValue& options)
{
    const QString kind = QStringLiteral("extrude");
    const QString usage = QStringLiteral("outline needs at least three points and depth must be finite");
    bool fromPath = false;
    std::optional<std::vector<Float2>> points =
        readPoints(options, kind, {QStringLiteral("outline"), true, 128, -20, 20, -20, 20}, &fromPath);
    if (!points || !isUsableOutline(*points, QStringLiteral("extrude outline")))
        return skip(kind, usage);
    const std::optional<float> depth =
        required(options, QStringLiteral("depth"), kind, usage, QStringLiteral("extrude depth"), 0.001f, 20);
    if (!depth)
        return std::nullopt;
    const std::optional<float> round = optional(options, QStringLiteral("round"), QStringLiteral("extrude round"), 0, 0, 10);
    if (!round)
        return skip(kind, usage);
    return SketchShape{SketchShape::Extrude{std::move(*points), *depth, std::fmin(*round, *depth / 2)}};
}

std::optional<SketchShape> SketchOptionReader::readInflate(const QJSValue& options)
{
    const QString kind = QStringLiteral("inflate");
    const QString usage = QStringLiteral("outline needs at least three points; depth and puff must be finite");
    bool fromPath = false;
    std::optional<std::vector<Float2>> points =
        readPoints(options, kind, {QStringLiteral("outline"), true, 128, -20, 20, -20, 20}, &fromPath);
    if (!points || !isUsableOutline(*points, QStringLiteral("inflate outline")))
        return skip(kind, usage);
    const std::optional<float> depth =
        optional(options, QStringLiteral("depth"), QStringLiteral("inflate depth"), 0.1f, 0.001f, 20);
    if (!depth)
        return skip(kind, usage);
    const std::optional<float> puff = optional(options, QStringLiteral("puff"), QStringLiteral("inflate puff"), 0.6f, 0, 1);
    if (!puff)
        return skip(kind, usage);
    return SketchShape{SketchShape::Extrude{std::move(*points), *depth, -(1 + *puff)}};
}

} // namespace vimsel
