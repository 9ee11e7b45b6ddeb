#pragma once

#include <QString>

namespace vimsel {

// Qt Quick's threaded render loop on a software GL driver (llvmpipe,
// softpipe) reads freed memory at frame end on the render thread: where the
// renderer draws in software, windows draw on the basic loop. Decided once
// per process, before its first Qt Quick window.
class RenderLoopChoice final {
public:
    // On the call that put the basic loop in force, the renderer's name;
    // empty on every other call and wherever nothing was changed (a loop
    // the user chose, the software scene graph, a hardware renderer, no GL).
    static QString apply();
};

} // namespace vimsel
