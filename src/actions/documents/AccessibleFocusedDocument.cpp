#include "actions/documents/AccessibleFocusedDocument.h"

#include "platform/AccessibilityTree.h"
#include "platform/WindowList.h"

namespace vimsel {

AccessibleFocusedDocument::AccessibleFocusedDocument(platform::AccessibilityTree& tree, platform::WindowList& windows)
    : m_tree(tree), m_windows(windows)
{
}

std::optional<QString> AccessibleFocusedDocument::documentURL(qint64 pid, std::chrono::milliseconds budget)
{
    if (pid <= 0 || budget.count() <= 0)
        return std::nullopt;
    return m_tree.documentURL(pid, double(budget.count()) / 1000.0);
}

QString AccessibleFocusedDocument::windowTitle(qint64 pid)
{
    if (pid <= 0)
        return {};
    const std::vector<platform::WindowList::Window> windows = m_windows.onScreen();
    const std::optional<quint64> active = m_windows.activeWindow();
    // The active window when it is the application's, else its frontmost.
    const platform::WindowList::Window* front = nullptr;
    for (const platform::WindowList::Window& window : windows) {
        if (window.pid != pid)
            continue;
        if (active && window.id == *active)
            return window.title;
        if (!front)
            front = &window;
    }
    return front ? front->title : QString();
}

} // namespace vimsel
