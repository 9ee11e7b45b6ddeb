#include "screen/ScreenElementReader.h"

#include "kit/Graphemes.h"
#include "kit/OutsideText.h"
#include "platform/AppIds.h"
#include "screen/ElementPick.h"

#include <QDeadlineTimer>
#include <QHash>
#include <QThread>

#include <algorithm>
#include <cmath>
#include <limits>

namespace vimsel {

namespace {

using Node = platform::AccessibilityTree::Node;

QString trimmedText(const QString& text)
{
    return text.trimmed();
}

bool isNumber(const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
        return true;
    default:
        return false;
    }
}

QString labelOf(const Node& node)
{
    const QString value = node.value.typeId() == QMetaType::QString ? node.value.toString() : QString();
    for (const QString& candidate : {node.title, node.description, value, node.placeholder}) {
        const QString label = trimmedText(candidate);
        if (!label.isEmpty())
            return label;
    }
    return {};
}

bool isBareEntry(const QString& role)
{
    return role == QLatin1String("AXTextField") || role == QLatin1String("AXTextArea")
           || role == QLatin1String("AXSearchField");
}

QDeadlineTimer deadlineAfter(double seconds)
{
    const double ms = std::isfinite(seconds) ? std::clamp(seconds * 1000, 0.0, 3.6e6) : 0.0;
    return QDeadlineTimer(qint64(ms));
}

} // namespace

ScreenElementReader::ScreenElementReader(platform::AccessibilityTree& tree, platform::WindowList& windows,
                                         Pause pause)
    : m_tree(tree), m_windows(windows), m_pause(std::move(pause))
{
    if (!m_pause)
        m_pause = [](double seconds) { QThread::msleep(static_cast<unsigned long>(seconds * 1000)); };
}

const QStringList& ScreenElementReader::chromiumBrowsers()
{
    static const QStringList ids{"com.google.Chrome",  "com.google.Chrome.beta", "com.google.Chrome.canary",
                                 "com.brave.Browser",  "com.microsoft.edgemac",  "company.thebrowser.Browser",
                                 "com.vivaldi.Vivaldi", "com.operasoftware.Opera"};
    return ids;
}

QString ScreenElementReader::appID(qint64 pid)
{
    for (const platform::WindowList::Window& window : m_windows.onScreen())
        if (window.pid == pid && !window.appID.isEmpty())
            return window.appID;
    return {};
}

bool ScreenElementReader::enableBrowserAccessibility(qint64 pid)
{
    const QString id = appID(pid);
    if (id.isEmpty())
        return false;
    const QStringList& browsers = chromiumBrowsers();
    if (std::none_of(browsers.begin(), browsers.end(),
                     [&](const QString& browser) { return platform::AppIds::matchesPrefix(id, browser); }))
        return false;
    bool fresh = false;
    {
        std::lock_guard lock(m_switchedLock);
        fresh = !m_switched.contains(pid);
        m_switched.insert(pid);
    }
    m_tree.setEnabled(true);
    if (!fresh)
        return false;
    m_pause(switchPause);
    return true;
}

QList<ScreenElement> ScreenElementReader::elementsOf(const platform::AccessibilityTree::Walk& walk, const QRectF& in)
{
    QList<ScreenElement> controls;
    QList<ScreenElement> texts;
    QList<QRectF> selected;
    QSet<QString> seen;
    for (const Node& node : walk.nodes) {
        if (node.selected && node.frame)
            selected.append(*node.frame);
        const bool text = ScreenElement::isTextRole(node.role);
        if (!text && !ScreenElement::interactiveRoles().contains(node.role))
            continue;
        if (!node.frame)
            continue;
        const QRectF frame = *node.frame;
        if (frame.width() < 4 || frame.height() < 4 || !frame.intersects(in))
            continue;
        QString label = labelOf(node);
        if (label.isEmpty() && !isBareEntry(node.role))
            continue;
        if (text && Graphemes::count(label) > 90)
            label = Graphemes::left(label, 57) + QChar(0x2026);
        const QPointF centre = frame.center();
        const QString key = label + QStringLiteral("|%1|%2").arg(qint64(std::trunc(centre.x()))).arg(qint64(std::trunc(centre.y())));
        if (seen.contains(key))
            continue;
        seen.insert(key);

        std::optional<QString> state;
        if (ScreenElement::isToggleRole(node.role) && isNumber(node.value))
            state = node.value.toDouble() != 0 ? QStringLiteral("on") : QStringLiteral("off");
        else if (node.selected || std::any_of(selected.begin(), selected.end(),
                                              [&](const QRectF& rect) { return rect.contains(centre); }))
            state = QStringLiteral("selected");
        else if (node.focused)
            state = QStringLiteral("focused");

        ScreenElement element{0, node.role, Graphemes::left(label, 60), frame, state, std::nullopt};
        (text ? texts : controls).append(std::move(element));
    }
    return controls + texts;
}

QList<ScreenElement> ScreenElementReader::read(qint64 pid, int limit, const QRectF& in, double budget)
{
    const bool switched = enableBrowserAccessibility(pid);
    platform::AccessibilityTree::WalkLimits limits;
    limits.deadline = deadlineAfter(budget + (switched ? switchGrace : 0));
    limits.maxVisited = maxVisited;
    limits.messageTimeout = messageTimeout;
    QList<ScreenElement> out = pickElements(elementsOf(m_tree.walkFocusedWindow(pid, limits), in), limit, in);
    ScreenElement::number(out);
    return out;
}

QList<ScreenElement> ScreenElementReader::windowsOnScreen(int limit, const QRectF& in)
{
    QList<ScreenElement> out;
    for (const platform::WindowList::Window& window : m_windows.onScreen()) {
        if (out.size() >= limit)
            break;
        if (window.layer != 0 || (window.alpha && *window.alpha <= 0.1))
            continue;
        const QRectF bounds(window.bounds);
        if (bounds.width() <= 120 || bounds.height() <= 80 || !bounds.intersects(in))
            continue;
        QString label =
            window.ownerName.isEmpty() ? QStringLiteral("Window") : OutsideText::withoutControls(window.ownerName);
        if (!window.title.isEmpty())
            label += QStringLiteral(": ") + OutsideText::withoutControls(window.title);
        std::optional<qint32> owner;
        if (window.pid > 0 && window.pid <= std::numeric_limits<qint32>::max())
            owner = qint32(window.pid);
        out.append(ScreenElement{0, QString::fromLatin1(ScreenElement::windowRole), label, bounds, std::nullopt, owner});
    }
    return out;
}

} // namespace vimsel
