#pragma once

#include "sketches/api/SketchPose.h"

#include <QMutex>
#include <QString>

namespace vimsel {

// The fields of a sketch runtime that more than one thread reads, under
// one lock that is held only for single reads and writes.
struct SketchRuntimeState {
    mutable QMutex lock;
    QString receivedSource;
    SketchPoses latestPoses;
    bool animationFlag = false;
    // finish() or stop() was called: later text stays out.
    bool closed = false;
    // stop() was called: no poses any more.
    bool stopped = false;
    // Fed text the runtime's queue has not taken yet, and whether a step to
    // take it is queued.
    QString unread;
    bool readPending = false;
};

} // namespace vimsel
