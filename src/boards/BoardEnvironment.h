#pragma once

#include "boards/ModelScene.h"
#include "boards/PhotoFinder.h"
#include "voice/WritingText.h"

#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>

namespace vimsel {

class Preferences;

// What the item views of a board need beyond their item: the writer's clock
// and the voice's pace, where photos come from (none: no photo comes), how
// models build, and the preferences that say whether they move on their
// own (none: they start still).
struct BoardEnvironment {
    WritingText::Dependencies writing;
    std::function<QCoro::Task<PhotoFinder::Result>(QString query)> findPhoto;
    ModelScene::Services models;
    Preferences* preferences = nullptr;
};

} // namespace vimsel
