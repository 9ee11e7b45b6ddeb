#include "app/compose/SketchesComposition.h"

#include "kit/mark/ReduceMotion.h"
#include "library/api/Library.h"
#include "library/api/LibraryItem.h"
#include "platform/Clock.h"
#include "platform/FileLauncher.h"
#include "screen/Companion.h"
#include "sketches/SandboxedSketchRuntime.h"
#include "sketches/stage/SketchStage.h"
#include "store/DiagnosticLog.h"
#include "store/Preferences.h"

#include <QFileInfo>
#include <QStandardPaths>

namespace vimsel {

SketchesComposition::SketchesComposition(const Needs& needs)
    : m_runnerPath(SandboxedSketchRuntime::defaultRunnerPath())
{
    if (!QFileInfo(m_runnerPath).isExecutable())
        diagnosticLog(QStringLiteral("sketch: the sketch runner is missing beside the program"));

    SketchStage::Services stage;
    stage.engine = &needs.engine;
    stage.shaping = &needs.shaping;
    stage.boards = needs.boards;
    stage.cursor = &needs.companion;
    stage.refreshClearTray = needs.refreshClearTray;
    stage.announceSave = needs.announceSave;
    stage.sketch.makeRuntime = [path = m_runnerPath](SketchRuntime::Events onEvent) -> std::unique_ptr<SketchRuntime> {
        return std::make_unique<SandboxedSketchRuntime>(std::move(onEvent), path);
    };
    stage.sketch.clock = &platform::Clock::system();
    stage.sketch.cues = &needs.cues;
    stage.sketch.preferences = &Preferences::shared();
    stage.sketch.reduceMotion = [] { return reduceMotion(); };
    const std::function<vimsel::Library*()> library = needs.library;
    stage.sketch.record = [library](const StagedSketch& sketch, const std::optional<QImage>& picture) {
        if (vimsel::Library* kept = library())
            kept->addSketch(sketch.id(), sketch.title(), sketch.question(),
                            sketch.runtime() ? sketch.runtime()->receivedSource() : QString(), picture);
    };
    stage.saveSketch = [](StagedSketch& sketch) {
        return sketch.save(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation),
                           QDateTime::currentDateTime());
    };
    stage.star = [library](const QString& id) {
        vimsel::Library* kept = library();
        if (!kept)
            return;
        for (const LibraryItem& item : kept->items()) {
            if (item.isSketch() && item.sourceID == id) {
                if (!item.saved)
                    kept->toggleStar(item);
                return;
            }
        }
    };
    platform::FileLauncher* files = &needs.files;
    stage.reveal = [files](const QString& folder) { files->showInFolder(QFileInfo(folder).absolutePath(), folder); };
    Companion* companion = &needs.companion;
    stage.showBubble = [companion](const QString& text) { companion->showBubble(text, false); };
    m_stage = std::make_unique<SketchStage>(std::move(stage));
}

SketchesComposition::~SketchesComposition() = default;

void SketchesComposition::provide(AppServices& s)
{
    s.sketches.makeRuntime = m_stage->services().sketch.makeRuntime;
    s.sketches.manager = m_stage.get();
}

} // namespace vimsel
