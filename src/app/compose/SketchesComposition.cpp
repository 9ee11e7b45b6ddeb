#include "app/compose/SketchesComposition.h"

#include "sketches/SandboxedSketchRuntime.h"
#include "store/DiagnosticLog.h"

#include <QFileInfo>

namespace vimsel {

SketchesComposition::SketchesComposition() : m_runnerPath(SandboxedSketchRuntime::defaultRunnerPath())
{
    if (!QFileInfo(m_runnerPath).isExecutable())
        diagnosticLog(QStringLiteral("sketch: the sketch runner is missing beside the program"));
}

void SketchesComposition::provide(AppServices& s)
{
    s.sketches.makeRuntime = [path = m_runnerPath](SketchRuntime::Events onEvent) -> std::unique_ptr<SketchRuntime> {
        return std::make_unique<SandboxedSketchRuntime>(std::move(onEvent), path);
    };
}

} // namespace vimsel
