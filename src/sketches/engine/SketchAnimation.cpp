#include "sketches/engine/SketchEngine.h"

#include "kit/Graphemes.h"
#include "sketches/engine/ScriptValues.h"
#include "sketches/engine/SketchWatchdog.h"
#include "store/DiagnosticLog.h"

#include <QJSEngine>

#include <algorithm>
#include <chrono>

namespace vimsel {

using namespace ScriptValues;

void SketchEngine::labelCall(const QJSValue& part, const QString& text)
{
    if (m_labelCount >= labelLimit) {
        warn(QStringLiteral("Labels were capped at 10."));
        return;
    }
    const QJSValue id = part.isObject() ? part.property(QStringLiteral("id")) : QJSValue();
    if (!part.isObject() || !id.isNumber()) {
        warn(QStringLiteral("label needs a valid Part."));
        return;
    }
    if (m_parts.count(id.toInt()) == 0) {
        warn(QStringLiteral("label refers to an unknown Part."));
        return;
    }
    ++m_labelCount;
    if (hookFilled(bool(m_output.event), "sketches: sketch animation", "event"))
        m_output.event(SketchEvent{SketchEvent::Label{id.toInt(), Graphemes::left(text, 200)}});
}

void SketchEngine::titleCall(const QString& text)
{
    if (hookFilled(bool(m_output.event), "sketches: sketch animation", "event"))
        m_output.event(SketchEvent{SketchEvent::Title{Graphemes::left(text, 200)}});
}

void SketchEngine::spinCall(bool enabled)
{
    if (hookFilled(bool(m_output.event), "sketches: sketch animation", "event"))
        m_output.event(SketchEvent{SketchEvent::Spin{enabled}});
}

void SketchEngine::animateCall(const QJSValue& function)
{
    if (!function.isObject() || !function.property(QStringLiteral("call")).isObject()) {
        warn(QStringLiteral("animate needs a function."));
        return;
    }
    if (m_animations.size() >= animationLimit) {
        warn(QStringLiteral("Animations were capped at 8 functions."));
        return;
    }
    m_animations.append(function);
    if (m_animations.size() == 1 && hookFilled(bool(m_output.animates), "sketches: sketch animation", "animates"))
        m_output.animates();
}

void SketchEngine::resumeAnimation()
{
    if (m_stopped || !m_finished || m_ticking || m_animations.isEmpty() || !m_js)
        return;
    m_animationStart = m_clock.nanoseconds() - m_pausedAfter;
    m_ticking = true;
    if (hookFilled(bool(m_output.ticking), "sketches: sketch animation", "ticking"))
        m_output.ticking(true);
    m_clock.startTicks([this] { frameTick(); });
}

void SketchEngine::pauseAnimation()
{
    if (!m_ticking || !m_animationStart)
        return;
    stopClock();
    m_pausedAfter = m_clock.nanoseconds() - *m_animationStart;
}

void SketchEngine::stopClock()
{
    if (!m_ticking)
        return;
    m_ticking = false;
    m_clock.stopTicks();
    if (hookFilled(bool(m_output.ticking), "sketches: sketch animation", "ticking"))
        m_output.ticking(false);
}

void SketchEngine::frameTick()
{
    if (!m_js || !m_animationStart || !m_ticking)
        return;
    const double t = double(m_clock.nanoseconds() - *m_animationStart) / 1e9;
    bool overran = false;
    for (qsizetype i = 0; i < m_animations.size(); ++i) {
        if (m_disabledAnimations.contains(int(i)))
            continue;
        const auto started = std::chrono::steady_clock::now();
        const Evaluation result = call(m_animations.at(i), {QJSValue(t)}, frameLimit);
        const auto took = std::chrono::steady_clock::now() - started;
        if (!result.thrown)
            continue;
        // A stopped or slow call is an overrun; a quick throw is a broken function.
        if (result.stopped || took >= overrunThreshold) {
            overran = true;
            break;
        }
        m_disabledAnimations.insert(int(i));
        warn(QStringLiteral("An animation function was disabled: ") + cleanedError(result.message));
    }
    if (overran && ++m_terminatedFrames >= overrunLimit) {
        stopClock();
        warn(QStringLiteral("Animation stopped after exceeding its 8 ms frame limit 5 times."));
        return;
    }
    readPoses();
}

void SketchEngine::readPoses()
{
    QJSValue handles = m_js->newArray(uint(m_parts.size()));
    quint32 index = 0;
    for (const auto& [id, record] : m_parts)
        handles.setProperty(index++, record.handle);
    m_watchdog->arm(frameLimit);
    const QJSValue read = m_readPoses.call({handles});
    const bool stopped = m_watchdog->disarm().stopped;
    if (stopped || !read.isArray()) {
        if (++m_terminatedFrames >= overrunLimit) {
            stopClock();
            warn(QStringLiteral("Animation stopped: reading its parts kept running too long."));
        }
        return;
    }
    SketchPoses poses;
    poses.reserve(qsizetype(m_parts.size()));
    index = 0;
    for (const auto& [id, record] : m_parts) {
        const QJSValue raw = read.property(index++);
        SketchPose pose;
        if (const std::optional<Float3> at = vector3(raw.property(0))) {
            pose.at = {std::clamp(at->x, -50.0f, 50.0f), std::clamp(at->y, -50.0f, 50.0f), std::clamp(at->z, -50.0f, 50.0f)};
        } else {
            pose.at = record.modelAt;
        }
        if (record.part.parent) {
            const auto parent = m_parts.find(*record.part.parent);
            if (parent != m_parts.end())
                pose.at = parent->second.world.inverted().mapPoint(pose.at);
        }
        const auto held = [](Float3 v, float low, float high) {
            return Float3{std::clamp(v.x, low, high), std::clamp(v.y, low, high), std::clamp(v.z, low, high)};
        };
        const std::optional<Float3> turn = vector3(raw.property(1));
        pose.turn = turn ? held(*turn, -36000, 36000) : record.part.turn;
        const QJSValue scale = raw.property(2);
        if (const std::optional<float> uniform = finiteNumber(scale)) {
            const float s = std::clamp(*uniform, 0.01f, 50.0f);
            pose.scale = {s, s, s};
        } else if (const std::optional<Float3> vector = vector3(scale)) {
            pose.scale = held(*vector, 0.01f, 50);
        } else {
            pose.scale = record.part.scale;
        }
        pose.visible = raw.property(3).toBool();
        pose.glow = std::clamp(finiteNumber(raw.property(4)).value_or(0), 0.0f, 1.0f);
        poses.insert(id, pose);
    }
    if (hookFilled(bool(m_output.poses), "sketches: sketch animation", "poses"))
        m_output.poses(poses);
}

} // namespace vimsel
