#pragma once

#include "boards/ModelSceneBuilder.h"
#include "boards/api/Model3D.h"

#include <QList>
#include <QString>
#include <QVector3D>

namespace vimsel {

// The grow-in, the part moves and the spin of a built model as functions of
// its own clock. The grow-in runs on the scene's time; every keyed action
// ("spin", "move.<j>", j counting skipped moves too) has a time of its own
// that runs only while its speed is 1, so a paused motion resumes where it
// stopped.
class ModelPlay {
public:
    ModelPlay(const BuiltModel& built, const QList<Model3D::Move>& moves, bool spins, int moveCount);

    // The stagger between parts and the time the whole grow-in takes.
    static double step(int parts);
    static double buildTime(int parts) { return step(parts) * std::max(parts, 1) + 0.45; }
    double buildTime() const { return m_buildTime; }
    // The scale of a part `elapsed` seconds into its grow-in.
    static float grown(double elapsed);

    void advance(double seconds);
    void setSpeed(double speed);
    double time() const { return m_time; }
    QStringList keys() const;
    bool hasActions() const { return !m_actions.isEmpty(); }

    // The pose now: a part's uniform scale, the Euler angles added to its
    // rotation, the offset added to its position; the table's turn about y.
    float scale(int part) const;
    QVector3D turned(int part) const;
    QVector3D moved(int part) const;
    double spinAngle() const;

private:
    struct Action {
        QString key;
        int part = -1;  // -1: the table
        Model3D::Move move;
        double wait = 0;
        double time = 0;
    };

    int m_parts;
    double m_step;
    double m_buildTime;
    double m_time = 0;
    double m_speed = 1;
    QList<Action> m_actions;
};

} // namespace vimsel
