#include "actions/agents/AccessibilityCalls.h"

#include "actions/agents/AgentActions.h"
#include "kit/OffMainThread.h"

namespace vimsel {

using Node = platform::AccessibilityTree::Node;

QCoro::Task<bool> AccessibilityCalls::pressControl(platform::AccessibilityTree* tree, QPointF point)
{
    return offMainThread<bool>([tree, point] {
        return tree->pressAt(point.toPoint(), [point](const Node& node) { return AgentActions::pressable(node, point); });
    });
}

QCoro::Task<std::optional<QString>> AccessibilityCalls::labelAt(platform::AccessibilityTree* tree, QPointF point)
{
    return offMainThread<std::optional<QString>>([tree, point]() -> std::optional<QString> {
        const std::optional<platform::AccessibilityTree::Hit> hit = tree->elementAt(point.toPoint(), 0.05);
        if (!hit)
            return std::nullopt;
        return hit->node.title.isEmpty() ? hit->node.description : hit->node.title;
    });
}

QCoro::Task<std::optional<QString>> AccessibilityCalls::windowText(platform::AccessibilityTree* tree, qint64 pid)
{
    return offMainThread<std::optional<QString>>([tree, pid]() -> std::optional<QString> {
        const std::optional<Node> window = tree->focusedWindow(pid, 0.3);
        if (!window)
            return std::nullopt;
        QString text = window->title;
        if (const std::optional<Node> focus = tree->focusedElement(pid, 0.3))
            text += u'\n' + focus->title + u'\n' + focus->value.toString();
        return text;
    });
}

QCoro::Task<bool> AccessibilityCalls::switchBus(platform::AccessibilityTree* tree, bool on)
{
    return offMainThread<bool>([tree, on] { return tree->setEnabled(on); });
}

} // namespace vimsel
