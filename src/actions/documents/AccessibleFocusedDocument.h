#pragma once

#include "actions/documents/FocusedDocument.h"

namespace vimsel {

namespace platform {
class AccessibilityTree;
class WindowList;
} // namespace platform

// The focused window's "DocURL" through the accessibility tree, and the
// title of the application's front window from the window list. Safe from
// any thread.
class AccessibleFocusedDocument final : public FocusedDocument {
public:
    AccessibleFocusedDocument(platform::AccessibilityTree& tree, platform::WindowList& windows);

    std::optional<QString> documentURL(qint64 pid, std::chrono::milliseconds budget) override;
    QString windowTitle(qint64 pid) override;

private:
    platform::AccessibilityTree& m_tree;
    platform::WindowList& m_windows;
};

} // namespace vimsel
