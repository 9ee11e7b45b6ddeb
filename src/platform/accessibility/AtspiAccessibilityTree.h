#pragma once

#include "platform/AccessibilityTree.h"
#include "platform/accessibility/AtspiBus.h"

#include <optional>

namespace vimsel::platform {

// AT-SPI2 spoken directly over its D-Bus protocol (QtDBus is safe from any
// thread, and each message carries its own time-out). The tree's roles are
// given the rules' names ("AXButton", …); a node's several reads go out
// together, so one node costs one round trip.
class AtspiAccessibilityTree final : public AccessibilityTree {
public:
    using Ref = AtspiBus::Ref;

    explicit AtspiAccessibilityTree(AtspiBus& bus = AtspiBus::shared())
        : m_bus(bus)
    {
    }

    bool isEnabled() override;
    bool setEnabled(bool enabled) override;
    std::optional<Node> focusedWindow(qint64 pid, double messageTimeout) override;
    std::optional<Node> focusedElement(qint64 pid, double messageTimeout) override;
    Walk walkFocusedWindow(qint64 pid, const WalkLimits& limits) override;
    Walk walkWindow(qint64 pid, const std::function<bool(const Node&)>& pick,
                    const std::function<bool(const Node&)>& done, const WalkLimits& limits) override;
    std::optional<Hit> elementAt(QPoint point, double messageTimeout) override;
    std::vector<QStringList> selectedItems(qint64 pid, int maxItems, const WalkLimits& limits) override;
    std::vector<Node> elementsAt(qint64 pid, QPoint point, int limit, QDeadlineTimer deadline) override;
    std::optional<QString> documentURL(qint64 pid, double budget) override;
    std::optional<QString> pageAddress(qint64 pid, double budget, int limit) override;
    bool pressAt(QPoint point, const std::function<bool(const Node&)>& accept, double messageTimeout) override;

    // The rules' role name of an AT-SPI role and state set.
    static QString roleName(quint32 role, quint64 states);
    // The roles of documents (web pages, text, sheets, slides, mail).
    static bool isDocument(quint32 role);
    // `text` when it is an http or https address with a host; an address
    // bar's text may leave out the scheme.
    static std::optional<QString> webAddress(const QString& text, bool typed);

private:
    struct Read;
    std::optional<Ref> activeWindowOf(qint64 pid, int timeout);
    // Breadth first from `window`, ending after the node `done` takes.
    Walk walkFrom(QDBusConnection& connection, const Ref& window, const WalkLimits& limits,
                  const std::function<bool(const Node&)>& done);
    // The deepest element at the point in the topmost window there.
    std::optional<std::pair<Ref, qint64>> refAt(QDBusConnection& bus, QPoint point, int timeout);
    std::optional<Read> read(QDBusConnection& bus, const Ref& ref, Fields fields, int textLimit, int timeout);
    // The selected children of a view, in view order.
    std::vector<Ref> selectedChildren(QDBusConnection& bus, const Ref& view, int maxItems, int timeout);
    // An item's texts: its own, then its descendants'.
    QStringList itemTexts(QDBusConnection& bus, const Ref& item, int textLimit, int timeout);

    AtspiBus& m_bus;
};

} // namespace vimsel::platform
