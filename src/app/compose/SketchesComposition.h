#pragma once

#include "app/AppServices.h"

#include <functional>
#include <memory>

class QQmlEngine;

namespace vimsel {

class BoardManager;
class Companion;
class SketchStage;

namespace platform {
class FileLauncher;
class OverlayShaping;
}

// The sketches: each sketch program runs in its own sandboxed runner
// process, found beside the program (libexec/vimsel/vimsel-sketch-runner),
// and grows in its own panel on the sketch stage.
class SketchesComposition {
public:
    struct Needs {
        QQmlEngine& engine;
        platform::OverlayShaping& shaping;
        SoundCues& cues;
        Companion& companion;
        std::function<BoardManager*()> boards;
        std::function<void()> refreshClearTray;
        // The library once it is made, else none.
        std::function<vimsel::Library*()> library;
        std::function<void(std::optional<QString>)> announceSave;
        platform::FileLauncher& files;
    };

    explicit SketchesComposition(const Needs& needs);
    ~SketchesComposition();

    SketchStage& stage() { return *m_stage; }

    // sketches.*
    void provide(AppServices& services);

private:
    QString m_runnerPath;
    std::unique_ptr<SketchStage> m_stage;
};

} // namespace vimsel
