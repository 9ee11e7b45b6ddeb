/*
 * Answers questions about the focused element and window of a process through the accessibility
 * tree, and names the front application from the list of on-screen windows. The focus tests each
 * ask the tree afresh and keep nothing between calls, so two calls can see different focus. Window
 * text takes two stages: a bounded walk collects nodes, then a static step filters, sorts and
 * joins them, which needs no tree and can run on a prepared walk.
 */
#include "screen/FocusReader.h"

#include "kit/Graphemes.h"
#include "kit/OutsideText.h"
#include "screen/api/ReadingOrder.h"

#include <QDeadlineTimer>
#include <QSet>

#include <algorithm>
#include <cmath>

namespace vimsel {

namespace {

using Node = platform::AccessibilityTree::Node;

bool isTextEntry(const QString& role)
{
    return role == QLatin1String("AXTextArea") || role == QLatin1String("AXTextField")
           || role == QLatin1String("AXComboBox") || role == QLatin1String("AXSearchField");
}

bool isWindowText(const QString& role)
{
    return role == QLatin1String("AXStaticText") || role == QLatin1String("AXTextArea")
           || role == QLatin1String("AXHeading");
}

struct PlacedText {
    QString text;
    QPointF position;
};

} // namespace

FocusReader::FocusReader(platform::AccessibilityTree& tree, platform::WindowList& windows)
    : m_tree(tree), m_windows(windows)
{
}

std::optional<QString> FocusReader::focusedWindowTitle(qint64 pid)
{
    const std::optional<Node> window = m_tree.focusedWindow(pid, messageTimeout);
    if (!window)
        return std::nullopt;
    return window->title;
}

bool FocusReader::focusIsTextEntry(qint64 pid)
{
    const std::optional<Node> focused = m_tree.focusedElement(pid, messageTimeout);
    return focused && isTextEntry(focused->role);
}

bool FocusReader::focusIsSearchField(qint64 pid)
{
    const std::optional<Node> focused = m_tree.focusedElement(pid, messageTimeout);
    if (!focused)
        return false;
    if (focused->role == QLatin1String("AXSearchField"))
        return true;
    // Without the search role, the description and placeholder decide by substring, whatever the
    // role is: a placeholder of "Search or enter address" matches. The space keeps the two from
    // joining into a false word.
    const QString words = (focused->description + QLatin1Char(' ') + focused->placeholder).toLower();
    return words.contains(QLatin1String("address")) || words.contains(QLatin1String("search"))
           || words.contains(QLatin1String("url"));
}

ScreenReading::WindowText FocusReader::textOf(const platform::AccessibilityTree::Walk& walk, qsizetype limit,
                                              bool keepRepeats)
{
    QList<PlacedText> texts;
    QSet<QString> taken;
    for (const Node& node : walk.nodes) {
        if (!isWindowText(node.role))
            continue;
        // A string value wins over the title even when it is empty, in which case the node is
        // dropped rather than read by its title.
        const QString text = (node.value.typeId() == QMetaType::QString ? node.value.toString() : node.title).trimmed();
        if (text.isEmpty())
            continue;
        if (!keepRepeats) {
            if (taken.contains(text))
                continue;
            taken.insert(text);
        }
        // A node without a frame sorts as if it sat at the origin.
        texts.append({text, node.frame ? node.frame->topLeft() : QPointF()});
    }
    // Tops at most 4 apart count as one row: 100 and 104 match, 100 and 105 do not.
    sortReadingOrder(
        texts, [](const PlacedText& t) { return t.position.y(); }, [](const PlacedText& t) { return t.position.x(); },
        [](const PlacedText& first, const PlacedText& t) { return std::abs(first.position.y() - t.position.y()) <= 4; });

    ScreenReading::WindowText out;
    qsizetype characters = 0;
    for (const PlacedText& text : std::as_const(texts)) {
        const qsizetype count = Graphemes::count(text.text);
        // Texts are taken whole or not at all, and the first that does not fit ends the reading
        // with `complete` unset. With a limit of 10, a text of 6 brings the total to 7 with its
        // newline, so a following text of 4 is refused.
        if (count + characters > limit)
            return out;
        out.text += text.text + QLatin1Char('\n');
        characters += count + 1;
    }
    out.complete = walk.exhausted;
    return out;
}

ScreenReading::WindowText FocusReader::windowText(qint64 pid, qsizetype limit, bool keepRepeats, double budget)
{
    platform::AccessibilityTree::WalkLimits limits;
    // A negative time would make a QDeadlineTimer that never expires, so it becomes 0, which has
    // already expired; so does a budget that is not finite. The upper bound is one hour.
    const double ms = std::isfinite(budget) ? std::clamp(budget * 1000, 0.0, 3.6e6) : 0.0;
    limits.deadline = QDeadlineTimer(qint64(ms));
    limits.maxVisited = maxVisited;
    limits.messageTimeout = messageTimeout;
    // Clamped before the narrowing to int, which a large limit would overflow.
    limits.textLimit = int(std::clamp<qsizetype>(limit, 0, 1 << 24));
    limits.fields = platform::AccessibilityTree::Field::role | platform::AccessibilityTree::Field::names
                    | platform::AccessibilityTree::Field::value | platform::AccessibilityTree::Field::frame;
    return textOf(m_tree.walkFocusedWindow(pid, limits), limit, keepRepeats);
}

std::optional<QString> FocusReader::frontAppLine(std::optional<qint64> pid)
{
    if (!pid)
        return std::nullopt;
    bool running = false;
    QString name;
    // An application counts as running only if it owns a window in this list; its first non-empty
    // owner name is used.
    for (const platform::WindowList::Window& window : m_windows.onScreen()) {
        if (window.pid != *pid)
            continue;
        running = true;
        if (name.isEmpty())
            name = window.ownerName;
    }
    if (!running)
        return std::nullopt;
    if (name.isEmpty())
        name = QStringLiteral("an app");
    const std::optional<QString> title = focusedWindowTitle(*pid);
    if (title && !title->isEmpty())
        return QStringLiteral("Front app: ") + OutsideText::line(name) + QStringLiteral(", window \"")
            + OutsideText::line(*title) + QLatin1Char('"');
    return QStringLiteral("Front app: ") + OutsideText::line(name);
}

} // namespace vimsel
