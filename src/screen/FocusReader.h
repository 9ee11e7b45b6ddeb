#pragma once

#include "platform/AccessibilityTree.h"
#include "platform/WindowList.h"
#include "screen/api/ScreenReading.h"

#include <optional>

namespace vimsel {

// The focus tests, the readable text of a focused window and the front
// application's line of the Talk prompt. Synchronous, bounded by their
// message time-outs (the window text by its budget); any thread but the
// main one.
class FocusReader {
public:
    static constexpr int maxVisited = 20000;
    static constexpr double messageTimeout = 0.2;

    FocusReader(platform::AccessibilityTree& tree, platform::WindowList& windows);

    std::optional<QString> focusedWindowTitle(qint64 pid);
    bool focusIsTextEntry(qint64 pid);
    bool focusIsSearchField(qint64 pid);
    ScreenReading::WindowText windowText(qint64 pid, qsizetype limit, bool keepRepeats, double budget);
    std::optional<QString> frontAppLine(std::optional<qint64> pid);

    // The texts of one walk joined into lines, in reading order.
    static ScreenReading::WindowText textOf(const platform::AccessibilityTree::Walk& walk, qsizetype limit,
                                            bool keepRepeats);

private:
    platform::AccessibilityTree& m_tree;
    platform::WindowList& m_windows;
};

} // namespace vimsel
