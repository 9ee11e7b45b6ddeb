#include "boards/ModelPlay.h"

#include <algorithm>
#include <cmath>

namespace vimsel {

namespace {

constexpr double growSeconds = 0.42;
constexpr double spinSeconds = 16;

double easeOut(double x)
{
    return 1 - (1 - x) * (1 - x);
}

double easeInOut(double x)
{
    return x * x * (3 - 2 * x);
}

QVector3D amount(const Model3D::Move& move)
{
    return {float(move.amount.value(0)), float(move.amount.value(1)), float(move.amount.value(2))};
}

// How far along a move is, `t` seconds after its wait: -1/2 … 1/2 of a
// swing about the rest pose, 0 … 1 of a bob, turns of a turn.
double progress(const Model3D::Move& move, double t)
{
    const double h = std::max(0.15, move.period / 2);
    switch (move.kind) {
    case Model3D::Move::Kind::swing: {
        if (t < h / 2)
            return -0.5 * easeOut(t / (h / 2));
        const double u = std::fmod(t - h / 2, 2 * h);
        return u < h ? -0.5 + easeInOut(u / h) : 0.5 - easeInOut((u - h) / h);
    }
    case Model3D::Move::Kind::bob: {
        const double u = std::fmod(t, 2 * h);
        return u < h ? easeInOut(u / h) : 1 - easeInOut((u - h) / h);
    }
    case Model3D::Move::Kind::turn:
        return t / move.period;
    }
    return 0;
}

} // namespace

double ModelPlay::step(int parts)
{
    return std::min(0.09, 1.6 / std::max(parts, 1));
}

float ModelPlay::grown(double elapsed)
{
    if (elapsed <= 0)
        return 0.001f;
    if (elapsed >= growSeconds)
        return 1;
    const double t = elapsed / growSeconds - 1;
    return float(1 + 2.9 * t * t * t + 1.9 * t * t);
}

ModelPlay::ModelPlay(const BuiltModel& built, const QList<Model3D::Move>& moves, bool spins, int moveCount)
    : m_parts(int(built.parts.size()))
    , m_step(step(m_parts))
    , m_buildTime(buildTime(m_parts))
{
    if (moveCount >= 1) {
        for (int j = 0; j < moves.size(); ++j) {
            const Model3D::Move& move = moves[j];
            if (!built.nodes.contains(move.part))
                continue;
            m_actions.append({QStringLiteral("move.%1").arg(j), built.nodes.value(move.part), move,
                              m_buildTime + move.delay, 0});
        }
    }
    if (spins)
        m_actions.append({QStringLiteral("spin"), -1, {}, m_buildTime / 2, 0});
}

void ModelPlay::advance(double seconds)
{
    m_time += seconds;
    for (Action& action : m_actions)
        action.time += seconds * m_speed;
}

void ModelPlay::setSpeed(double speed)
{
    m_speed = speed;
}

QStringList ModelPlay::keys() const
{
    QStringList keys;
    for (const Action& action : m_actions)
        keys.append(action.key);
    return keys;
}

float ModelPlay::scale(int part) const
{
    return grown(m_time - m_step * part);
}

QVector3D ModelPlay::turned(int part) const
{
    QVector3D sum;
    for (const Action& action : m_actions) {
        if (action.part != part || action.time <= action.wait || action.move.kind == Model3D::Move::Kind::bob)
            continue;
        sum += amount(action.move) * float(M_PI / 180 * progress(action.move, action.time - action.wait));
    }
    return sum;
}

QVector3D ModelPlay::moved(int part) const
{
    QVector3D sum;
    for (const Action& action : m_actions) {
        if (action.part == part && action.time > action.wait && action.move.kind == Model3D::Move::Kind::bob)
            sum += amount(action.move) * float(progress(action.move, action.time - action.wait));
    }
    return sum;
}

double ModelPlay::spinAngle() const
{
    for (const Action& action : m_actions) {
        if (action.part == -1)
            return 2 * M_PI * std::max(0.0, action.time - action.wait) / spinSeconds;
    }
    return 0;
}

} // namespace vimsel
