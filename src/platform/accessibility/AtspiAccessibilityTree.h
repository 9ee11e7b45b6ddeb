#pragma once

#include "platform/AccessibilityTree.h"

#include <QDBusConnection>
#include <QHash>
#include <QMutex>

#include <optional>

namespace vimsel::platform {

// AT-SPI2 spoken directly over its D-Bus protocol (QtDBus is safe from any
// thread, and each message carries its own time-out). The tree's roles are
// given the rules' names ("AXButton", …); a node's several reads go out
// together, so one node costs one round trip.
class AtspiAccessibilityTree final : public AccessibilityTree {
public:
    AtspiAccessibilityTree() = default;

    bool isEnabled() override;
    bool setEnabled(bool enabled) override;
    std::optional<Node> focusedWindow(qint64 pid, double messageTimeout) override;
    std::optional<Node> focusedElement(qint64 pid, double messageTimeout) override;
    Walk walkFocusedWindow(qint64 pid, const WalkLimits& limits) override;
    std::optional<Hit> elementAt(QPoint point, double messageTimeout) override;
    std::vector<QStringList> selectedItems(qint64 pid, int maxItems, const WalkLimits& limits) override;
    std::vector<Node> elementsAt(qint64 pid, QPoint point, int limit, QDeadlineTimer deadline) override;
    std::optional<QString> documentURL(qint64 pid, double budget) override;
    bool pressAt(QPoint point, const std::function<bool(const Node&)>& accept, double messageTimeout) override;

    // The rules' role name of an AT-SPI role and state set.
    static QString roleName(quint32 role, quint64 states);

    struct Ref {
        QString service;
        QString path;
        bool operator==(const Ref&) const = default;
    };

private:
    struct Read;
    std::optional<QDBusConnection> bus();
    std::vector<std::pair<Ref, qint64>> applications(int timeout);
    std::optional<Ref> activeWindowOf(qint64 pid, int timeout);
    // The deepest element at the point in the topmost window there.
    std::optional<std::pair<Ref, qint64>> refAt(QDBusConnection& bus, QPoint point, int timeout);
    std::optional<Read> read(QDBusConnection& bus, const Ref& ref, Fields fields, int textLimit, int timeout);
    // The selected children of a view, in view order.
    std::vector<Ref> selectedChildren(QDBusConnection& bus, const Ref& view, int maxItems, int timeout);
    // An item's texts: its own, then its descendants'.
    QStringList itemTexts(QDBusConnection& bus, const Ref& item, int textLimit, int timeout);

    QMutex m_lock;
    std::optional<QDBusConnection> m_bus;
    QHash<QString, qint64> m_pids;  // bus name → process
};

} // namespace vimsel::platform
