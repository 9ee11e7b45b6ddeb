#pragma once

#include "voice/WritingText.h"

namespace vimsel {

// What the item views of a board need beyond their item: the writer's clock
// and the voice's pace.
struct BoardEnvironment {
    WritingText::Dependencies writing;
};

} // namespace vimsel
