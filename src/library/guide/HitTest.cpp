#include "library/guide/HitTest.h"

#include "kit/OffMainThread.h"
#include "platform/WindowList.h"

#include <QDeadlineTimer>

namespace vimsel {

namespace {

std::optional<QString> text(const QVariant& value)
{
    QString out;
    if (value.typeId() == QMetaType::QString)
        out = value.toString();
    else if (value.canConvert<double>() && value.typeId() != QMetaType::Bool && value.isValid())
        out = QString::number(value.toDouble());
    out = out.trimmed();
    if (out.isEmpty())
        return std::nullopt;
    return out;
}

} // namespace

std::optional<HitElement> HitTest::qualify(const platform::AccessibilityTree::Node& node, qint64 pid)
{
    if (node.role.isEmpty() || pid <= 0 || !node.frame || node.frame->width() <= 0 || node.frame->height() <= 0)
        return std::nullopt;
    std::optional<QString> label;
    for (const QVariant& candidate : {QVariant(node.title), QVariant(node.description), node.value, QVariant(node.placeholder)}) {
        label = text(candidate);
        if (label)
            break;
    }
    if (!label)
        return std::nullopt;
    return HitElement{pid, node.role, *label, *node.frame};
}

QCoro::Task<std::optional<HitElement>> HitTest::at(QPointF point) const
{
    return offMainThread<std::optional<HitElement>>([services = m_services, point]() -> std::optional<HitElement> {
        const QDeadlineTimer deadline(qint64(services.budgetSeconds * 1000));
        if (!services.tree || !services.windows)
            return std::nullopt;
        const QPoint pixel = point.toPoint();
        std::optional<platform::WindowList::Window> top;
        for (const platform::WindowList::Window& window : services.windows->onScreen())
            if (window.bounds.contains(pixel)) {
                top = window;
                break;
            }
        if (!top || top->pid <= 0)
            return std::nullopt;
        if (top->pid == services.ownPid)
            return HitElement{top->pid, QString(), QString(), QRectF(top->bounds)};
        const bool dock = top->layer == platform::WindowList::dockLayer;
        std::optional<HitElement> fallback;
        for (const platform::AccessibilityTree::Node& node :
             services.tree->elementsAt(top->pid, pixel, walkLimit, deadline)) {
            std::optional<HitElement> hit = qualify(node, top->pid);
            if (!hit)
                continue;
            if (dock)
                hit->role = QStringLiteral("AXDockItem");
            if (HitElement::clickableRoles().contains(hit->role))
                return hit;
            if (!fallback)
                fallback = hit;
        }
        return fallback;
    });
}

} // namespace vimsel
