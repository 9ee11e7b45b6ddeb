#pragma once

#include "talk/TalkLine.h"

#include <QCoroTask>
#include <QHash>
#include <QObject>
#include <QString>

#include <memory>

namespace vimsel {

class GuideControl;
class Latch;

// The step and guide-done lines of Talk replies: each line becomes a guide
// step, made current or queued, in reply order; a turn that carries steps
// but no running guide starts one. Main thread.
class GuideStepLines : public QObject {
    Q_OBJECT
public:
    // What the lines need of their turn.
    struct Turn {
        int id = 0;
        QString question;
        bool continuesGuide = false;
        // The guide generation when the turn began.
        int guideGeneration = 0;
        // Outside material the turn read: the guide's "Do it" refuses.
        bool readOutsideMaterial = false;
    };

    explicit GuideStepLines(GuideControl& control, QObject* parent = nullptr);

    GuideControl& control() const { return m_control; }

    // A step line of a reply: placed after the turn's earlier steps, spoken
    // when it becomes current.
    void stepLine(const Turn& turn, const TalkLine::Step& step);
    // The guide-done line: the guide finishes after the turn's steps.
    void guideDone(const Turn& turn, const QString& text);
    // The guide line: a new guide (once per turn), or the continued one's
    // estimate of steps. A guide that is gone is the dispatcher's gate's.
    void guideLine(const Turn& turn, const TalkLine::Guide& line);
    // The plan and part lines: the parts of the task and the one under way,
    // while the guide runs.
    void planLine(const TalkLine::Plan& line);
    void partLine(const TalkLine::Part& line);
    // The end of a guide turn hands over its pointed or last spoken line
    // (`speak` false); also the body of every step task.
    QCoro::Task<> handleStepLine(Turn turn, TalkLine::Step step, bool speak);
    // The turn is over: forgets its chain.
    void endTurn(int run);

private:
    struct Chain {
        bool startedGuide = false;
        std::shared_ptr<Latch> last; // opens when the latest task ended
    };

    bool stillCurrent(const Turn& turn) const;
    QCoro::Task<> runAfter(std::shared_ptr<Latch> previous, std::shared_ptr<Latch> mine, Turn turn,
                           std::optional<TalkLine::Step> step, QString closing);

    GuideControl& m_control;
    QHash<int, Chain> m_chains;
};

} // namespace vimsel
