#pragma once

#include "kit/VectorMath.h"
#include "sketches/api/SketchEvent.h"
#include "sketches/api/SketchPose.h"
#include "sketches/engine/SketchClock.h"
#include "sketches/engine/SketchOptionReader.h"
#include "sketches/engine/StatementRewriter.h"

#include <QJSValue>
#include <QList>
#include <QObject>
#include <QSet>

#include <algorithm>
#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <optional>

class QJSEngine;

namespace vimsel {

class SketchWatchdog;
class SketchEngine;

// The five functions a sketch program's API ends in; bound to the engine.
class SketchNatives : public QObject {
    Q_OBJECT
public:
    explicit SketchNatives(SketchEngine& engine) : m_engine(engine) {}

    Q_INVOKABLE QJSValue shape(const QString& kind, const QJSValue& options);
    Q_INVOKABLE void label(const QJSValue& part, const QString& text);
    Q_INVOKABLE void title(const QString& text);
    Q_INVOKABLE void spin(bool enabled);
    Q_INVOKABLE void animate(const QJSValue& function);

private:
    SketchEngine& m_engine;
};

// One sketch program's JavaScript: the sandboxed context, the natives, the
// parts made so far and the animation clock. Runs on one thread; every
// evaluation is bounded by the watchdog (0.4 s a statement, 8 ms an
// animation call or pose reading, and the memory budget).
class SketchEngine {
public:
    struct Output {
        std::function<void(const SketchEvent&)> event;
        // The program registered its first animation function.
        std::function<void()> animates;
        std::function<void(const SketchPoses&)> poses;
        // The clock started (true) or stopped.
        std::function<void(bool)> ticking;
    };

    // A made part as the engine keeps it.
    struct PartRecord {
        SketchPart part;
        QJSValue handle;
        // Model-space transform, parents included.
        Mat4 world;
        Float3 modelAt;
    };

    static constexpr std::chrono::milliseconds statementLimit{400};
    static constexpr std::chrono::milliseconds frameLimit{8};
    static constexpr std::chrono::microseconds overrunThreshold{7000};
    static constexpr int partLimit = 300;
    static constexpr int labelLimit = 10;
    static constexpr int animationLimit = 8;
    static constexpr int overrunLimit = 5;

    SketchEngine(Output output, SketchClock& clock);
    ~SketchEngine();
    SketchEngine(const SketchEngine&) = delete;
    SketchEngine& operator=(const SketchEngine&) = delete;

    bool hasContext() const { return bool(m_js); }
    // Rewrites and runs one complete statement; a failure is one warning.
    void run(const QString& statement);
    // The program has ended: animations may run.
    void finish();
    void stop();
    void resumeAnimation();
    void pauseAnimation();
    // One animation frame: every function with the time, then the poses.
    void frameTick();
    // A fresh engine that ran a program again goes on numbering its parts
    // from `next`, past those its lost predecessor made last.
    void continueFrom(int next) { m_nextID = std::max(m_nextID, next); }
    // The last statement was stopped for memory and the memory is still
    // over the budget: nothing more can run here.
    bool outOfMemory() const { return m_outOfMemory; }

    const std::map<int, PartRecord>& parts() const { return m_parts; }

    // The natives.
    QJSValue shapeCall(const QString& kind, const QJSValue& options);
    void labelCall(const QJSValue& part, const QString& text);
    void titleCall(const QString& text);
    void spinCall(bool enabled);
    void animateCall(const QJSValue& function);

    // The first non-empty line, at most 240 characters.
    static QString cleanedError(const QString& message);

private:
    struct Placement {
        Float3 position;
        Float3 turn;
        bool mirrored = false;
    };
    struct Evaluation {
        QJSValue value;
        bool thrown = false;
        bool stopped = false;
        // The thrown value's text, made while the limit still held.
        QString message;
    };

    void setUp();
    Evaluation evaluate(const QString& script, std::chrono::nanoseconds limit);
    // Calls `function` with `arguments` under the limit; a thrown value
    // comes back as its text.
    Evaluation call(const QJSValue& function, const QJSValueList& arguments, std::chrono::nanoseconds limit);
    void warn(const QString& text);
    QJSValue placeholder();
    // Where the parts of one call go: between its ends, copied about an
    // axis, mirrored. `base` may be resized to fit its ends on a parent.
    std::vector<Placement> placements(const CommonOptions& common, const QString& kind, std::optional<SketchEnds> ends,
                                      SketchPart& base, bool* skipped);
    void stopClock();
    void readPoses();

    Output m_output;
    SketchClock& m_clock;
    std::unique_ptr<QJSEngine> m_js;
    std::unique_ptr<SketchNatives> m_natives;
    std::unique_ptr<SketchWatchdog> m_watchdog;
    QJSValue m_callAnimation;
    QJSValue m_readPoses;
    StatementRewriter m_rewriter;
    SketchOptionReader m_reader;

    bool m_stopped = false;
    bool m_finished = false;
    bool m_outOfMemory = false;
    int m_nextID = 1;
    std::map<int, PartRecord> m_parts;
    int m_labelCount = 0;
    int m_primitiveCount = 0;
    QList<QJSValue> m_animations;
    QSet<int> m_disabledAnimations;
    bool m_ticking = false;
    std::optional<qint64> m_animationStart;
    qint64 m_pausedAfter = 0;
    int m_terminatedFrames = 0;
};

} // namespace vimsel
