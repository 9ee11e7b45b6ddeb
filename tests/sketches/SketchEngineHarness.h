#pragma once

#include "sketches/engine/SketchEngine.h"
#include "sketches/model/StatementCutter.h"

#include <QStringList>

#include <memory>

namespace vimsel::test {

// A clock the test moves and ticks by hand.
class FakeSketchClock final : public SketchClock {
public:
    qint64 now = 1000000000;
    bool running = false;
    std::function<void()> tick;

    qint64 nanoseconds() const override { return now; }
    void startTicks(std::function<void()> work) override
    {
        running = true;
        tick = std::move(work);
    }
    void stopTicks() override
    {
        running = false;
        tick = nullptr;
    }
    // One frame, as the timer would run it.
    void frame()
    {
        if (const std::function<void()> work = tick)
            work();
    }
};

// An engine in process with every event it reports.
struct SketchEngineHarness {
    FakeSketchClock clock;
    std::vector<SketchEvent> events;
    std::vector<SketchPoses> poses;
    bool animates = false;
    std::unique_ptr<SketchEngine> engine;

    SketchEngineHarness()
    {
        SketchEngine::Output output;
        output.event = [this](const SketchEvent& event) { events.push_back(event); };
        output.animates = [this] { animates = true; };
        output.poses = [this](const SketchPoses& frame) { poses.push_back(frame); };
        engine = std::make_unique<SketchEngine>(std::move(output), clock);
    }

    // The whole program, cut as the runtime cuts it, then finished.
    void run(const QString& program)
    {
        for (const QString& statement : StatementCutter::split(program, true).statements)
            engine->run(statement);
    }

    // One frame that reads the parts' poses. A frame that a busy machine
    // pushed past the engine's time limit is dropped and counts as an
    // overrun; it is tried again at the same time, short of the clock's stop.
    bool posedFrame()
    {
        const std::size_t had = poses.size();
        for (int i = 0; i < SketchEngine::overrunLimit - 1 && poses.size() == had; ++i)
            clock.frame();
        return poses.size() > had;
    }

    QStringList warnings() const
    {
        QStringList list;
        for (const SketchEvent& event : events) {
            if (const auto* warning = event.as<SketchEvent::Warning>())
                list << warning->text;
        }
        return list;
    }

    std::vector<SketchPart> parts() const
    {
        std::vector<SketchPart> list;
        for (const SketchEvent& event : events) {
            if (const auto* part = event.as<SketchEvent::Part>())
                list.push_back(part->part);
        }
        return list;
    }

    // The titles the program set, in order.
    QStringList titles() const
    {
        QStringList list;
        for (const SketchEvent& event : events) {
            if (const auto* title = event.as<SketchEvent::Title>())
                list << title->text;
        }
        return list;
    }
};

} // namespace vimsel::test
