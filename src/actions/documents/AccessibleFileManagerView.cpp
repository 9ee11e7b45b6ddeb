#include "actions/documents/AccessibleFileManagerView.h"

#include "platform/AccessibilityTree.h"
#include "platform/WindowList.h"

#include <QDir>
#include <QFileInfo>
#include <QUrl>

#include <algorithm>

namespace vimsel {

namespace {

using Node = platform::AccessibilityTree::Node;

bool isEntry(const Node& node)
{
    return node.role == QLatin1String("AXTextField") || node.role == QLatin1String("AXComboBox");
}

// Icons of an icon view, rows' cells of a list or details view.
bool isItem(const Node& node)
{
    return node.role == QLatin1String("AXCell") || node.role == QLatin1String("AXImage");
}

bool isPlainName(const QString& name)
{
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..")
        && !name.contains(QLatin1Char('/')) && !name.contains(QChar(0));
}

std::optional<qint64> activePid(platform::WindowList& windows)
{
    const std::optional<quint64> active = windows.activeWindow();
    if (!active)
        return std::nullopt;
    for (const platform::WindowList::Window& window : windows.onScreen())
        if (window.id == *active && window.pid > 0)
            return window.pid;
    return std::nullopt;
}

} // namespace

AccessibleFileManagerView::AccessibleFileManagerView(platform::AccessibilityTree& tree, platform::WindowList& windows)
    : m_tree(tree), m_windows(windows)
{
}

QString AccessibleFileManagerView::folderOf(const QString& entry)
{
    QString path = entry.trimmed();
    if (path.startsWith(QLatin1String("file:"))) {
        const QUrl url(path, QUrl::StrictMode);
        if (!url.isValid() || !url.isLocalFile())
            return {};
        path = url.toLocalFile();
    } else if (path == QLatin1String("~") || path.startsWith(QLatin1String("~/"))) {
        path = QDir::homePath() + path.mid(1);
    }
    if (path.isEmpty() || QDir::isRelativePath(path) || path.contains(QChar(0)))
        return {};
    const QFileInfo info(path);
    return info.isDir() ? QDir::cleanPath(info.absoluteFilePath()) : QString();
}

std::optional<FileManagerView::Window> AccessibleFileManagerView::frontWindow(int maxSelected,
                                                                              std::chrono::milliseconds budget)
{
    const QDeadlineTimer deadline(budget.count());
    const std::optional<qint64> pid = activePid(m_windows);
    if (!pid)
        return Window{};
    platform::AccessibilityTree::WalkLimits limits;
    limits.deadline = deadline;
    limits.messageTimeout = std::min(0.5, double(budget.count()) / 1000.0);
    limits.textLimit = 4096;
    limits.maxVisited = walkLimit;
    limits.fields = platform::AccessibilityTree::Field::role | platform::AccessibilityTree::Field::names
                    | platform::AccessibilityTree::Field::value | platform::AccessibilityTree::Field::states;
    const platform::AccessibilityTree::Walk walk = m_tree.walkFocusedWindow(*pid, limits);
    // The file manager is in front, so a walk without even its window is no answer.
    if (walk.nodes.empty())
        return std::nullopt;

    Window window;
    for (const Node& node : walk.nodes) {
        if (!isEntry(node))
            continue;
        window.folder = folderOf(node.value.toString());
        if (!window.folder.isEmpty())
            break;
    }
    const QDir folder(window.folder);
    const auto add = [&](const QString& name) {
        if (int(window.selected.size()) >= maxSelected || !isPlainName(name) || window.selected.contains(name))
            return false;
        const QFileInfo entry(folder, name);
        if (!window.folder.isEmpty() && !entry.exists() && !entry.isSymLink())
            return false;
        window.selected.append(name);
        return true;
    };
    // The views' own selection; in a list view every cell of a selected
    // row is selected, and only the name names an entry.
    for (const QStringList& texts : m_tree.selectedItems(*pid, maxSelected, limits))
        for (const QString& text : texts)
            if (add(text))
                break;
    // Views without a selection interface that mark their items selected.
    if (window.selected.isEmpty())
        for (const Node& node : walk.nodes)
            if (node.selected && isItem(node))
                add(node.title);
    // Views that show nothing of their items: the status bar names the one
    // item selected, in quotation marks.
    if (window.selected.isEmpty())
        for (const Node& node : walk.nodes)
            if (node.role == QLatin1String("AXStatusBar")) {
                for (const QString& name : quotedNames(node.title) + quotedNames(node.value.toString()))
                    if (add(name))
                        break;
                if (!window.selected.isEmpty())
                    break;
            }
    return window;
}

QStringList AccessibleFileManagerView::quotedNames(const QString& status)
{
    QStringList names;
    for (const QChar open : {QChar(u'"'), QChar(u'\u201c')}) {
        if (!status.startsWith(open))
            continue;
        const QChar close = open == QChar(u'"') ? open : QChar(u'\u201d');
        for (qsizetype end = status.indexOf(close, 1); end > 1; end = status.indexOf(close, end + 1))
            names.append(status.mid(1, end - 1));
    }
    return names;
}

} // namespace vimsel
