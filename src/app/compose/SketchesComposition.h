#pragma once

#include "app/AppServices.h"

namespace vimsel {

// The sketches: each sketch program runs in its own sandboxed runner
// process, found beside the program (libexec/vimsel/vimsel-sketch-runner).
// The sketch stage makes one runtime per sketch.
class SketchesComposition {
public:
    SketchesComposition();

    // sketches.*
    void provide(AppServices& services);

private:
    QString m_runnerPath;
};

} // namespace vimsel
