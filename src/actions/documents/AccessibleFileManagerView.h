#pragma once

#include "actions/documents/FileManagerView.h"

namespace vimsel {

namespace platform {
class AccessibilityTree;
class WindowList;
} // namespace platform

// The active window's file-manager view through its accessibility tree:
// the folder is the first location entry that holds an existing folder's
// path; the selection is what its views' selection interface lists, else
// the items marked selected, else the one item its status bar names, each
// kept when it names an entry of that folder. Safe from any thread; blocks
// up to the budget.
class AccessibleFileManagerView final : public FileManagerView {
public:
    AccessibleFileManagerView(platform::AccessibilityTree& tree, platform::WindowList& windows);

    std::optional<Window> frontWindow(int maxSelected, std::chrono::milliseconds budget) override;

    // The folder a location entry's text names: an absolute path, a "~"
    // path or a file URL of an existing folder; empty otherwise.
    static QString folderOf(const QString& entry);
    // The names a status bar may quote at its start ("a.txt"  |  3 bytes):
    // each text between the opening quotation mark and a closing one.
    static QStringList quotedNames(const QString& status);

    // Nodes walked for the location entry and the status bar.
    static constexpr int walkLimit = 3000;

private:
    platform::AccessibilityTree& m_tree;
    platform::WindowList& m_windows;
};

} // namespace vimsel
