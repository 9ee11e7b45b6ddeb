#pragma once

#include "platform/Clock.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QRectF>
#include <QString>

#include <QCoroTask>

#include <functional>
#include <optional>

namespace vimsel {

class Sketch;
class SketchManager;

namespace platform {
class FileLauncher;
}

// The sketch lines of a Talk reply: a sketch line opens a program block
// whose lines go to the sketch instead of the reply grammar until its
// closing marker; the reply's speech is held while the sketch starts to
// build; at the end of the turn the last finished sketch is reviewed once
// it has built. Main thread.
class SketchLines : public QObject {
    Q_OBJECT
public:
    // The speak-line queue's hold.
    struct Speech {
        std::function<void()> hold;
        std::function<void()> releaseHeld;
        std::function<void()> dropHeld;
        std::function<bool()> isHolding;
    };

    struct Services {
        SketchManager* sketches = nullptr;
        platform::Clock* clock = nullptr;
        std::function<int()> talkRun;
        // The last screenshot's display, when there is one.
        std::function<std::optional<QRectF>()> screenshotDisplay;
        std::function<QRectF()> displayUnderPointer;
        Speech speech;
        // The assistant's answer state.
        std::function<void(QString)> showAnswer;
        std::function<bool()> refineModels;
        // Starts the review of a built sketch (SketchReview::reviewWhenBuilt).
        std::function<void(int run, QString question, QPointer<Sketch> sketch, QRectF display)> review;
        platform::FileLauncher* launcher = nullptr;
        // The companion cursor's bubble, without reading time.
        std::function<void(QString)> showBubble;
    };

    static constexpr double heldRelease = 60.0;
    static constexpr double startWait = 45.0;

    explicit SketchLines(Services services, QObject* parent = nullptr);

    // Whether sketches can be built at all (there is a sketch stage).
    bool canBuild() const { return m_services.sketches != nullptr; }

    // A sketch line of turn `run`. `quietSoFar`: the turn has said nothing
    // and given no step. Returns what the turn shows ("3D model '…'").
    QString startSketch(int run, const QString& question, const QString& id, const QString& title, bool keep,
                        bool quietSoFar);
    // A reply line while the turn's block is open; false when no block is
    // open and the line is the dispatcher's.
    bool takeBlockLine(int run, const QString& rawLine);
    bool isBlockOpen(int run) const;
    // Whether turn `run` started a sketch that still exists.
    bool builtSketch(int run) const;
    // The end of the turn: closes a block left open and hands the last
    // finished sketch to the review once it has built.
    void endTurn(int run);
    // The turn core's watch while a reply's speech waits for a sketch to
    // start: released after 45 s unless a sketch started.
    void waitForSketchToStart(int run);
    // A save is done: shows the folder in the file manager, or says it failed.
    void announceSave(const std::optional<QString>& folder);

private:
    struct TurnSketch {
        QString question;
        QPointer<Sketch> open;
        std::optional<QRectF> display;
        QPointer<Sketch> built;
        QList<QPointer<Sketch>> toReview;
        // A block that no sketch takes: its lines are dropped.
        bool dropping = false;
    };

    void closeBlock(TurnSketch& turn);
    bool current(int run) const { return m_services.talkRun && m_services.talkRun() == run; }
    bool holding() const { return m_services.speech.isHolding && m_services.speech.isHolding(); }
    void forgetOtherTurns(int run);
    QCoro::Task<> watchHeldSpeech(int run, double since);
    QCoro::Task<> watchSketchStart(int run, double since);

    Services m_services;
    QHash<int, TurnSketch> m_turns;
};

} // namespace vimsel
