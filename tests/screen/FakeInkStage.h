#pragma once

#include "screen/CursorWindow.h"
#include "screen/InkStage.h"

#include <QQuickItem>

#include <map>
#include <memory>

namespace vimsel::test {

// A stage window without a window: a bare root item, frames given by hand.
class FakeStageWindow final : public InkStageWindow {
public:
    explicit FakeStageWindow(const InkDisplay& display) : display(display) {}
    QQuickItem* root() override { return &item; }
    void setFramesWanted(bool on) override { wanted = on; }
    void setOnFrame(std::function<void(double)> handler) override { onFrame = std::move(handler); }
    void setTakesPointer(bool on) override
    {
        if (on != takesPointer)
            ++(on ? pushes : pops);
        takesPointer = on;
    }

    InkDisplay display;
    QQuickItem item;
    bool wanted = false;
    bool takesPointer = false;
    int pushes = 0;
    int pops = 0;
    std::function<void(double)> onFrame;
};

// The companion's window without a window: a bare root item and the
// places it was given.
class FakeCursorWindow final : public CursorWindow {
public:
    QQuickItem* root() override { return &item; }
    void place(const QRect& to) override
    {
        if (to != placed)
            ++moves;
        placed = to;
    }
    QRect geometry() const override { return placed; }
    void setShown(bool on) override { shown = on; }

    QQuickItem item;
    QRect placed;
    bool shown = false;
    int moves = 0;
};

// Displays the test sets, their stage windows and a frame clock it drives.
struct FakeDisplays {
    QList<InkDisplay> displays;
    std::vector<FakeStageWindow*> windows;
    QStringList log;
    double now = 100;

    InkStage::Dependencies dependencies()
    {
        InkStage::Dependencies deps;
        deps.displays = [this] { return displays; };
        deps.makeWindow = [this](const InkDisplay& display) -> std::unique_ptr<InkStageWindow> {
            auto window = std::make_unique<FakeStageWindow>(display);
            windows.push_back(window.get());
            return window;
        };
        deps.log = [this](const QString& line) { log << line; };
        return deps;
    }

    // The window that serves as the clock, if frames are wanted.
    FakeStageWindow* clock(InkStage& stage) const
    {
        for (const auto& s : stage.stages()) {
            auto* window = static_cast<FakeStageWindow*>(&s->window());
            if (window->wanted && window->onFrame)
                return window;
        }
        return nullptr;
    }

    // Runs frames `step` seconds apart while the clock wants them.
    int run(InkStage& stage, double seconds, double step = 1.0 / 60)
    {
        int frames = 0;
        for (double t = 0; t < seconds - 1e-9; t += step) {
            FakeStageWindow* window = clock(stage);
            if (!window)
                break;
            now += step;
            window->onFrame(now);
            ++frames;
        }
        return frames;
    }
};

inline InkDisplay display(double x, double y, double w, double h, double scale = 2)
{
    return {QRectF(x, y, w, h), QRectF(x, y + 30, w, h - 30), scale};
}

} // namespace vimsel::test
