#pragma once

#include "boards/PhotoFinder.h"
#include "voice/WritingText.h"

#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>

namespace vimsel {

// What the item views of a board need beyond their item: the writer's clock
// and the voice's pace, and where photos come from (none: no photo comes).
struct BoardEnvironment {
    WritingText::Dependencies writing;
    std::function<QCoro::Task<PhotoFinder::Result>(QString query)> findPhoto;
};

} // namespace vimsel
