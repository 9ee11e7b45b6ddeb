#include "platform/accessibility/AtspiAccessibilityTree.h"

#include <QDBusArgument>
#include <QDBusError>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCall>
#include <QDBusReply>
#include <QDBusVariant>
#include <QHash>
#include <QUrl>

#include <atspi/atspi-constants.h>

#include <algorithm>
#include <deque>
#include <limits>

namespace vimsel::platform {

namespace {

const QString propertiesInterface = QStringLiteral("org.freedesktop.DBus.Properties");
const QString& accessibleInterface = AtspiBus::accessibleInterface;

// Roles of views whose items are chosen: icon, list, table and tree views.
bool isItemView(quint32 role)
{
    switch (AtspiRole(role)) {
    case ATSPI_ROLE_LAYERED_PANE:
    case ATSPI_ROLE_TABLE:
    case ATSPI_ROLE_TREE_TABLE:
    case ATSPI_ROLE_TREE:
    case ATSPI_ROLE_LIST:
    case ATSPI_ROLE_LIST_BOX:
    case ATSPI_ROLE_DIRECTORY_PANE:
        return true;
    default:
        return false;
    }
}

const QString selectionInterface = QStringLiteral("org.a11y.atspi.Selection");
// Children of a view read one by one for their state, at most.
constexpr int viewChildrenRead = 4096;
// An item's descendants read for their texts, and how deep.
constexpr int itemNodesRead = 24;
constexpr int itemDepth = 3;

} // namespace

struct AtspiAccessibilityTree::Read {
    Node node;
    quint64 states = 0;
    std::vector<Ref> children;
};

QString AtspiAccessibilityTree::roleName(quint32 role, quint64 states)
{
    switch (AtspiRole(role)) {
    case ATSPI_ROLE_PUSH_BUTTON:
    case ATSPI_ROLE_PUSH_BUTTON_MENU:
        return QStringLiteral("AXButton");
    case ATSPI_ROLE_TOGGLE_BUTTON:
    case ATSPI_ROLE_CHECK_BOX:
        return QStringLiteral("AXCheckBox");
    case ATSPI_ROLE_RADIO_BUTTON:
        return QStringLiteral("AXRadioButton");
    case ATSPI_ROLE_LINK:
        return QStringLiteral("AXLink");
    case ATSPI_ROLE_MENU_ITEM:
    case ATSPI_ROLE_CHECK_MENU_ITEM:
    case ATSPI_ROLE_RADIO_MENU_ITEM:
    case ATSPI_ROLE_TEAROFF_MENU_ITEM:
        return QStringLiteral("AXMenuItem");
    case ATSPI_ROLE_MENU:
        return QStringLiteral("AXMenuButton");
    case ATSPI_ROLE_COMBO_BOX:
        return AtspiBus::has(states, ATSPI_STATE_EDITABLE) ? QStringLiteral("AXComboBox") : QStringLiteral("AXPopUpButton");
    case ATSPI_ROLE_ENTRY:
    case ATSPI_ROLE_EDITBAR:
        return QStringLiteral("AXTextField");
    case ATSPI_ROLE_PASSWORD_TEXT:
        return QStringLiteral("AXSecureTextField");
    case ATSPI_ROLE_TEXT:
        if (!AtspiBus::has(states, ATSPI_STATE_EDITABLE) && !AtspiBus::has(states, ATSPI_STATE_FOCUSABLE))
            return QStringLiteral("AXStaticText");
        return AtspiBus::has(states, ATSPI_STATE_MULTI_LINE) ? QStringLiteral("AXTextArea") : QStringLiteral("AXTextField");
    case ATSPI_ROLE_SLIDER:
        return QStringLiteral("AXSlider");
    case ATSPI_ROLE_PAGE_TAB:
        return QStringLiteral("AXTab");
    case ATSPI_ROLE_PAGE_TAB_LIST:
        return QStringLiteral("AXTabGroup");
    case ATSPI_ROLE_SPIN_BUTTON:
        return QStringLiteral("AXIncrementor");
    case ATSPI_ROLE_COLOR_CHOOSER:
        return QStringLiteral("AXColorWell");
    case ATSPI_ROLE_TABLE_CELL:
    case ATSPI_ROLE_LIST_ITEM:
    case ATSPI_ROLE_TREE_ITEM:
        return QStringLiteral("AXCell");
    case ATSPI_ROLE_IMAGE:
    case ATSPI_ROLE_ICON:
        return QStringLiteral("AXImage");
    case ATSPI_ROLE_HEADING:
        return QStringLiteral("AXHeading");
    case ATSPI_ROLE_LABEL:
    case ATSPI_ROLE_STATIC:
    case ATSPI_ROLE_CAPTION:
    case ATSPI_ROLE_PARAGRAPH:
        return QStringLiteral("AXStaticText");
    case ATSPI_ROLE_FRAME:
    case ATSPI_ROLE_WINDOW:
    case ATSPI_ROLE_DIALOG:
    case ATSPI_ROLE_FILE_CHOOSER:
    case ATSPI_ROLE_ALERT:
        return QStringLiteral("AXWindow");
    case ATSPI_ROLE_DOCUMENT_WEB:
    case ATSPI_ROLE_DOCUMENT_FRAME:
        return QStringLiteral("AXWebArea");
    case ATSPI_ROLE_MENU_BAR:
        return QStringLiteral("AXMenuBar");
    case ATSPI_ROLE_TOOL_BAR:
        return QStringLiteral("AXToolbar");
    case ATSPI_ROLE_LIST:
    case ATSPI_ROLE_LIST_BOX:
        return QStringLiteral("AXList");
    case ATSPI_ROLE_TABLE:
    case ATSPI_ROLE_TREE_TABLE:
    case ATSPI_ROLE_TREE:
        return QStringLiteral("AXTable");
    case ATSPI_ROLE_SCROLL_PANE:
        return QStringLiteral("AXScrollArea");
    case ATSPI_ROLE_SCROLL_BAR:
        return QStringLiteral("AXScrollBar");
    case ATSPI_ROLE_PANEL:
    case ATSPI_ROLE_FILLER:
    case ATSPI_ROLE_SECTION:
    case ATSPI_ROLE_FORM:
    case ATSPI_ROLE_GROUPING:
        return QStringLiteral("AXGroup");
    case ATSPI_ROLE_STATUS_BAR:
        return QStringLiteral("AXStatusBar");
    default:
        return QStringLiteral("AXUnknown");
    }
}

bool AtspiAccessibilityTree::isDocument(quint32 role)
{
    switch (AtspiRole(role)) {
    case ATSPI_ROLE_DOCUMENT_FRAME:
    case ATSPI_ROLE_DOCUMENT_WEB:
    case ATSPI_ROLE_DOCUMENT_TEXT:
    case ATSPI_ROLE_DOCUMENT_SPREADSHEET:
    case ATSPI_ROLE_DOCUMENT_PRESENTATION:
    case ATSPI_ROLE_DOCUMENT_EMAIL:
        return true;
    default:
        return false;
    }
}

bool AtspiAccessibilityTree::isEnabled()
{
    QDBusMessage get = QDBusMessage::createMethodCall(QStringLiteral("org.a11y.Bus"), QStringLiteral("/org/a11y/bus"),
                                                      propertiesInterface, QStringLiteral("Get"));
    get.setArguments({QStringLiteral("org.a11y.Status"), QStringLiteral("IsEnabled")});
    const QDBusMessage reply = QDBusConnection::sessionBus().call(get, QDBus::Block, 200);
    return reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty()
        && AtspiBus::unwrap(reply.arguments().constFirst()).toBool();
}

bool AtspiAccessibilityTree::setEnabled(bool enabled)
{
    QDBusMessage set = QDBusMessage::createMethodCall(QStringLiteral("org.a11y.Bus"), QStringLiteral("/org/a11y/bus"),
                                                      propertiesInterface, QStringLiteral("Set"));
    set.setArguments({QStringLiteral("org.a11y.Status"), QStringLiteral("IsEnabled"),
                      QVariant::fromValue(QDBusVariant(enabled))});
    const QDBusMessage reply = QDBusConnection::sessionBus().call(set, QDBus::Block, 200);
    if (reply.type() == QDBusMessage::ReplyMessage)
        return true;
    // A launcher slower than the wait still takes the switch once it reads it.
    const QDBusError::ErrorType error = QDBusError(reply).type();
    return error == QDBusError::NoReply || error == QDBusError::Timeout;
}

std::optional<AtspiAccessibilityTree::Read> AtspiAccessibilityTree::read(QDBusConnection& connection, const Ref& ref,
                                                                         Fields fields, int textLimit, int timeout)
{
    // Everything asked at once; the answers are collected after.
    QDBusPendingCall role = connection.asyncCall(AtspiBus::message(ref, accessibleInterface, QStringLiteral("GetRole")), timeout);
    QDBusPendingCall states = connection.asyncCall(AtspiBus::message(ref, accessibleInterface, QStringLiteral("GetState")), timeout);
    QDBusPendingCall children
        = connection.asyncCall(AtspiBus::message(ref, accessibleInterface, QStringLiteral("GetChildren")), timeout);
    std::optional<QDBusPendingCall> names, description, extents, text, value, attributes;
    if (fields & Field::names) {
        names = connection.asyncCall(AtspiBus::property(ref, accessibleInterface, QStringLiteral("Name")), timeout);
        description = connection.asyncCall(AtspiBus::property(ref, accessibleInterface, QStringLiteral("Description")), timeout);
    }
    if (fields & Field::frame)
        extents = connection.asyncCall(
            AtspiBus::message(ref, QStringLiteral("org.a11y.atspi.Component"), QStringLiteral("GetExtents"), {quint32(0)}),
            timeout);
    if (fields & Field::value) {
        text = connection.asyncCall(AtspiBus::message(ref, QStringLiteral("org.a11y.atspi.Text"), QStringLiteral("GetText"),
                                            {qint32(0), qint32(std::max(0, textLimit))}),
                                    timeout);
        value = connection.asyncCall(
            AtspiBus::property(ref, QStringLiteral("org.a11y.atspi.Value"), QStringLiteral("CurrentValue")), timeout);
    }
    if (fields & Field::placeholder)
        attributes = connection.asyncCall(AtspiBus::message(ref, accessibleInterface, QStringLiteral("GetAttributes")), timeout);

    const QVariant roleValue = AtspiBus::firstArgument(role);
    const std::optional<quint64> bits = AtspiBus::stateBits(AtspiBus::firstArgument(states));
    const QVariant childValue = AtspiBus::firstArgument(children);
    if (!roleValue.isValid() || !bits)
        return std::nullopt;
    Read out;
    out.states = *bits;
    out.children = AtspiBus::references(childValue);
    Node& node = out.node;
    node.role = roleName(roleValue.toUInt(), *bits);
    node.selected = AtspiBus::has(*bits, ATSPI_STATE_SELECTED);
    node.focused = AtspiBus::has(*bits, ATSPI_STATE_FOCUSED);
    node.password = roleValue.toUInt() == ATSPI_ROLE_PASSWORD_TEXT;
    if (names) {
        node.title = AtspiBus::unwrap(AtspiBus::firstArgument(*names)).toString();
        node.description = AtspiBus::unwrap(AtspiBus::firstArgument(*description)).toString();
    }
    if (extents) {
        const QVariant box = AtspiBus::firstArgument(*extents);
        if (box.canConvert<QDBusArgument>()) {
            const QDBusArgument argument = box.value<QDBusArgument>();
            qint32 x = 0, y = 0, w = 0, h = 0;
            argument.beginStructure();
            argument >> x >> y >> w >> h;
            argument.endStructure();
            if (w >= 0 && h >= 0)
                node.frame = QRectF(x, y, w, h);
        }
    }
    if (text) {
        const QVariant words = AtspiBus::firstArgument(*text);
        const QVariant number = AtspiBus::unwrap(AtspiBus::firstArgument(*value));
        if (node.role == QLatin1String("AXCheckBox") || node.role == QLatin1String("AXRadioButton"))
            node.value = AtspiBus::has(*bits, ATSPI_STATE_CHECKED) || AtspiBus::has(*bits, ATSPI_STATE_PRESSED) ? 1 : 0;
        else if (words.typeId() == QMetaType::QString && !node.password)
            node.value = words.toString().left(textLimit);
        else if (number.isValid())
            node.value = number.toDouble();
    }
    if (attributes)
        node.placeholder = AtspiBus::stringMap(AtspiBus::firstArgument(*attributes)).value(QStringLiteral("placeholder-text"));
    return out;
}

std::optional<AtspiAccessibilityTree::Ref> AtspiAccessibilityTree::activeWindowOf(qint64 pid, int timeout)
{
    std::optional<QDBusConnection> connection = m_bus.connection();
    if (!connection || pid <= 0)
        return std::nullopt;
    std::optional<Ref> showing;
    for (const auto& [app, owner] : m_bus.applications(timeout)) {
        if (owner != pid)
            continue;
        QDBusPendingCall children
            = connection->asyncCall(AtspiBus::message(app, accessibleInterface, QStringLiteral("GetChildren")), timeout);
        for (const Ref& window : AtspiBus::references(AtspiBus::firstArgument(children))) {
            QDBusPendingCall states
                = connection->asyncCall(AtspiBus::message(window, accessibleInterface, QStringLiteral("GetState")), timeout);
            const std::optional<quint64> bits = AtspiBus::stateBits(AtspiBus::firstArgument(states));
            if (!bits)
                continue;
            if (AtspiBus::has(*bits, ATSPI_STATE_ACTIVE))
                return window;
            if (!showing && AtspiBus::has(*bits, ATSPI_STATE_SHOWING) && AtspiBus::has(*bits, ATSPI_STATE_VISIBLE))
                showing = window;
        }
    }
    return showing;
}

std::optional<AccessibilityTree::Node> AtspiAccessibilityTree::focusedWindow(qint64 pid, double messageTimeout)
{
    const int timeout = AtspiBus::milliseconds(messageTimeout);
    const std::optional<Ref> window = activeWindowOf(pid, timeout);
    std::optional<QDBusConnection> connection = m_bus.connection();
    if (!window || !connection)
        return std::nullopt;
    std::optional<Read> found
        = read(*connection, *window, Field::role | Field::names | Field::frame | Field::states, 0, timeout);
    if (!found)
        return std::nullopt;
    found->node.role = QStringLiteral("AXWindow");
    return found->node;
}

std::optional<AccessibilityTree::Node> AtspiAccessibilityTree::focusedElement(qint64 pid, double messageTimeout)
{
    WalkLimits limits;
    limits.deadline = QDeadlineTimer(qint64(std::max(1, AtspiBus::milliseconds(messageTimeout) * 10)));
    limits.messageTimeout = messageTimeout;
    limits.maxVisited = 2000;
    const Walk walk = walkFocusedWindow(pid, limits);
    for (const Node& node : walk.nodes)
        if (node.focused && node.depth > 0)
            return node;
    return std::nullopt;
}

AccessibilityTree::Walk AtspiAccessibilityTree::walkFocusedWindow(qint64 pid, const WalkLimits& limits)
{
    const int timeout = AtspiBus::milliseconds(limits.messageTimeout);
    const std::optional<Ref> window = activeWindowOf(pid, timeout);
    std::optional<QDBusConnection> connection = m_bus.connection();
    if (!window || !connection)
        return {};
    return walkFrom(*connection, *window, limits, {});
}

AccessibilityTree::Walk AtspiAccessibilityTree::walkWindow(qint64 pid, const std::function<bool(const Node&)>& pick,
                                                           const std::function<bool(const Node&)>& done,
                                                           const WalkLimits& limits)
{
    const int timeout = AtspiBus::milliseconds(limits.messageTimeout);
    std::optional<QDBusConnection> connection = m_bus.connection();
    if (!connection || pid <= 0)
        return {};
    for (const auto& [app, owner] : m_bus.applications(timeout)) {
        if (owner != pid || limits.deadline.hasExpired())
            continue;
        QDBusPendingCall children
            = connection->asyncCall(AtspiBus::message(app, accessibleInterface, QStringLiteral("GetChildren")), timeout);
        for (const Ref& window : AtspiBus::references(AtspiBus::firstArgument(children))) {
            std::optional<Read> found = read(*connection, window, Field::role | Field::frame, 0, timeout);
            if (!found)
                continue;
            found->node.role = QStringLiteral("AXWindow");
            if (pick(found->node))
                return walkFrom(*connection, window, limits, done);
        }
    }
    return {};
}

AccessibilityTree::Walk AtspiAccessibilityTree::walkFrom(QDBusConnection& connection, const Ref& window,
                                                         const WalkLimits& limits,
                                                         const std::function<bool(const Node&)>& done)
{
    Walk walk;
    const int timeout = AtspiBus::milliseconds(limits.messageTimeout);
    std::deque<std::pair<Ref, int>> queue{{window, 0}};
    while (true) {
        if (queue.empty()) {
            walk.exhausted = true;
            break;
        }
        if (walk.visited >= limits.maxVisited || limits.deadline.hasExpired())
            break;
        auto [ref, depth] = queue.front();
        queue.pop_front();
        ++walk.visited;
        std::optional<Read> found = read(connection, ref, limits.fields, limits.textLimit, timeout);
        if (!found)
            continue;
        for (const Ref& child : found->children)
            queue.emplace_back(child, depth + 1);
        found->node.depth = depth;
        // An application's children are its windows, whatever role a toolkit gives them.
        if (depth == 0)
            found->node.role = QStringLiteral("AXWindow");
        walk.nodes.push_back(std::move(found->node));
        if (done && done(walk.nodes.back()))
            break;
    }
    return walk;
}

std::optional<std::pair<AtspiAccessibilityTree::Ref, qint64>>
AtspiAccessibilityTree::refAt(QDBusConnection& connection, QPoint point, int timeout)
{
    const QString component = QStringLiteral("org.a11y.atspi.Component");
    std::optional<std::pair<Ref, qint64>> best;
    bool bestActive = false;
    for (const auto& [app, pid] : m_bus.applications(timeout)) {
        QDBusPendingCall children
            = connection.asyncCall(AtspiBus::message(app, accessibleInterface, QStringLiteral("GetChildren")), timeout);
        for (const Ref& window : AtspiBus::references(AtspiBus::firstArgument(children))) {
            QDBusPendingCall states
                = connection.asyncCall(AtspiBus::message(window, accessibleInterface, QStringLiteral("GetState")), timeout);
            QDBusPendingCall contains = connection.asyncCall(
                AtspiBus::message(window, component, QStringLiteral("Contains"), {point.x(), point.y(), quint32(0)}), timeout);
            const std::optional<quint64> bits = AtspiBus::stateBits(AtspiBus::firstArgument(states));
            if (!bits || !AtspiBus::has(*bits, ATSPI_STATE_SHOWING) || !AtspiBus::firstArgument(contains).toBool())
                continue;
            const bool active = AtspiBus::has(*bits, ATSPI_STATE_ACTIVE);
            if (!best || (active && !bestActive)) {
                best = std::make_pair(window, pid);
                bestActive = active;
            }
        }
    }
    if (!best)
        return std::nullopt;
    Ref at = best->first;
    for (int depth = 0; depth < 64; ++depth) {
        QDBusPendingCall deeper = connection.asyncCall(
            AtspiBus::message(at, component, QStringLiteral("GetAccessibleAtPoint"), {point.x(), point.y(), quint32(0)}),
            timeout);
        const std::optional<Ref> next = AtspiBus::reference(AtspiBus::firstArgument(deeper));
        if (!next || *next == at)
            break;
        at = *next;
    }
    return std::make_pair(at, best->second);
}

std::optional<AccessibilityTree::Hit> AtspiAccessibilityTree::elementAt(QPoint point, double messageTimeout)
{
    const int timeout = AtspiBus::milliseconds(messageTimeout);
    std::optional<QDBusConnection> connection = m_bus.connection();
    if (!connection)
        return std::nullopt;
    const std::optional<std::pair<Ref, qint64>> at = refAt(*connection, point, timeout);
    if (!at)
        return std::nullopt;
    std::optional<Read> found = read(*connection, at->first, Fields(0x3f), 4000, timeout);
    if (!found)
        return std::nullopt;
    return Hit{at->second, found->node};
}

std::vector<AccessibilityTree::Node> AtspiAccessibilityTree::elementsAt(qint64 pid, QPoint point, int limit,
                                                                        QDeadlineTimer deadline)
{
    std::vector<Node> out;
    const auto left = [&] {
        return int(std::clamp<qint64>(deadline.remainingTime(), 1, std::numeric_limits<int>::max()));
    };
    std::optional<QDBusConnection> connection = m_bus.connection();
    if (!connection || pid <= 0)
        return out;
    const QString component = QStringLiteral("org.a11y.atspi.Component");
    std::optional<Ref> window;
    bool windowActive = false;
    for (const auto& [app, owner] : m_bus.applications(left())) {
        if (owner != pid || deadline.hasExpired())
            continue;
        QDBusPendingCall children
            = connection->asyncCall(AtspiBus::message(app, accessibleInterface, QStringLiteral("GetChildren")), left());
        for (const Ref& candidate : AtspiBus::references(AtspiBus::firstArgument(children))) {
            QDBusPendingCall states
                = connection->asyncCall(AtspiBus::message(candidate, accessibleInterface, QStringLiteral("GetState")), left());
            QDBusPendingCall contains = connection->asyncCall(
                AtspiBus::message(candidate, component, QStringLiteral("Contains"), {point.x(), point.y(), quint32(0)}), left());
            const std::optional<quint64> bits = AtspiBus::stateBits(AtspiBus::firstArgument(states));
            if (!bits || !AtspiBus::has(*bits, ATSPI_STATE_SHOWING) || !AtspiBus::firstArgument(contains).toBool())
                continue;
            const bool active = AtspiBus::has(*bits, ATSPI_STATE_ACTIVE);
            if (!window || (active && !windowActive)) {
                window = candidate;
                windowActive = active;
            }
        }
    }
    if (!window)
        return out;
    Ref at = *window;
    for (int depth = 0; depth < 64 && !deadline.hasExpired(); ++depth) {
        QDBusPendingCall deeper = connection->asyncCall(
            AtspiBus::message(at, component, QStringLiteral("GetAccessibleAtPoint"), {point.x(), point.y(), quint32(0)}), left());
        const std::optional<Ref> next = AtspiBus::reference(AtspiBus::firstArgument(deeper));
        if (!next || *next == at)
            break;
        at = *next;
    }
    std::optional<Ref> current = at;
    while (current && int(out.size()) < limit && !deadline.hasExpired()) {
        QDBusPendingCall parent
            = connection->asyncCall(AtspiBus::property(*current, accessibleInterface, QStringLiteral("Parent")), left());
        std::optional<Read> found = read(*connection, *current, Field::role | Field::names | Field::placeholder
                                                                     | Field::value | Field::frame,
                                         200, left());
        if (!found)
            break;
        out.push_back(std::move(found->node));
        const QVariant up = AtspiBus::unwrap(AtspiBus::firstArgument(parent));
        current = AtspiBus::reference(up);
        if (current && current->path == AtspiBus::rootPath)
            break;
    }
    return out;
}

bool AtspiAccessibilityTree::pressAt(QPoint point, const std::function<bool(const Node&)>& accept,
                                     double messageTimeout)
{
    const int timeout = AtspiBus::milliseconds(messageTimeout);
    std::optional<QDBusConnection> connection = m_bus.connection();
    if (!connection)
        return false;
    const std::optional<std::pair<Ref, qint64>> at = refAt(*connection, point, timeout);
    if (!at)
        return false;
    const std::optional<Read> found = read(*connection, at->first, Fields(0x3f), 200, timeout);
    if (!found || (accept && !accept(found->node)))
        return false;
    const QString action = QStringLiteral("org.a11y.atspi.Action");
    QDBusPendingCall count = connection->asyncCall(AtspiBus::property(at->first, action, QStringLiteral("NActions")), timeout);
    const int actions = AtspiBus::firstArgument(count).value<QDBusVariant>().variant().toInt();
    for (int i = 0; i < actions && i < 16; ++i) {
        QDBusPendingCall name
            = connection->asyncCall(AtspiBus::message(at->first, action, QStringLiteral("GetName"), {i}), timeout);
        const QString named = AtspiBus::firstArgument(name).toString().toLower();
        if (named != u"click" && named != u"press" && named != u"activate")
            continue;
        QDBusPendingCall done = connection->asyncCall(AtspiBus::message(at->first, action, QStringLiteral("DoAction"), {i}), timeout);
        return AtspiBus::firstArgument(done).toBool();
    }
    return false;
}

std::vector<AtspiAccessibilityTree::Ref> AtspiAccessibilityTree::selectedChildren(QDBusConnection& connection,
                                                                                 const Ref& view, int maxItems,
                                                                                 int timeout)
{
    std::vector<Ref> out;
    QDBusPendingCall count = connection.asyncCall(AtspiBus::property(view, selectionInterface, QStringLiteral("NSelectedChildren")),
                                                  timeout);
    const int selected = std::min(AtspiBus::unwrap(AtspiBus::firstArgument(count)).toInt(), maxItems);
    if (selected <= 0)
        return out;
    std::vector<QDBusPendingCall> asked;
    for (int i = 0; i < selected; ++i)
        asked.push_back(connection.asyncCall(AtspiBus::message(view, selectionInterface, QStringLiteral("GetSelectedChild"), {i}),
                                             timeout));
    for (QDBusPendingCall& call : asked)
        if (std::optional<Ref> child = AtspiBus::reference(AtspiBus::firstArgument(call)))
            out.push_back(*child);
    if (int(out.size()) == selected)
        return out;
    // Some toolkits count their selection but hand out only part of it:
    // the children's own selected state tells the rest.
    out.clear();
    QDBusPendingCall children = connection.asyncCall(AtspiBus::message(view, accessibleInterface, QStringLiteral("GetChildren")),
                                                     timeout);
    std::vector<Ref> all = AtspiBus::references(AtspiBus::firstArgument(children));
    if (all.size() > size_t(viewChildrenRead))
        all.resize(viewChildrenRead);
    std::vector<QDBusPendingCall> states;
    for (const Ref& child : all)
        states.push_back(connection.asyncCall(AtspiBus::message(child, accessibleInterface, QStringLiteral("GetState")), timeout));
    for (size_t i = 0; i < all.size() && int(out.size()) < selected; ++i) {
        const std::optional<quint64> bits = AtspiBus::stateBits(AtspiBus::firstArgument(states[i]));
        if (bits && AtspiBus::has(*bits, ATSPI_STATE_SELECTED))
            out.push_back(all[i]);
    }
    return out;
}

QStringList AtspiAccessibilityTree::itemTexts(QDBusConnection& connection, const Ref& item, int textLimit, int timeout)
{
    QStringList texts;
    std::deque<std::pair<Ref, int>> queue{{item, 0}};
    for (int read = 0; !queue.empty() && read < itemNodesRead; ++read) {
        const auto [ref, depth] = queue.front();
        queue.pop_front();
        QDBusPendingCall name = connection.asyncCall(AtspiBus::property(ref, accessibleInterface, QStringLiteral("Name")), timeout);
        QDBusPendingCall text = connection.asyncCall(
            AtspiBus::message(ref, QStringLiteral("org.a11y.atspi.Text"), QStringLiteral("GetText"), {qint32(0), qint32(textLimit)}),
            timeout);
        std::optional<QDBusPendingCall> children;
        if (depth < itemDepth)
            children = connection.asyncCall(AtspiBus::message(ref, accessibleInterface, QStringLiteral("GetChildren")), timeout);
        for (const QVariant& value : {AtspiBus::unwrap(AtspiBus::firstArgument(name)), AtspiBus::firstArgument(text)}) {
            const QString shown = value.typeId() == QMetaType::QString ? value.toString().left(textLimit) : QString();
            if (!shown.isEmpty() && !texts.contains(shown))
                texts.append(shown);
        }
        if (children)
            for (const Ref& child : AtspiBus::references(AtspiBus::firstArgument(*children)))
                queue.emplace_back(child, depth + 1);
    }
    return texts;
}

std::vector<QStringList> AtspiAccessibilityTree::selectedItems(qint64 pid, int maxItems, const WalkLimits& limits)
{
    std::vector<QStringList> items;
    const int timeout = AtspiBus::milliseconds(limits.messageTimeout);
    const std::optional<Ref> window = activeWindowOf(pid, timeout);
    std::optional<QDBusConnection> connection = m_bus.connection();
    if (!window || !connection || maxItems <= 0)
        return items;
    // Down to the views by role and interfaces; a view's own items are
    // asked through its selection, never walked (a folder may hold
    // thousands).
    std::deque<Ref> queue{*window};
    for (int visited = 0; !queue.empty() && visited < limits.maxVisited && !limits.deadline.hasExpired()
                          && int(items.size()) < maxItems;
         ++visited) {
        const Ref ref = queue.front();
        queue.pop_front();
        QDBusPendingCall role = connection->asyncCall(AtspiBus::message(ref, accessibleInterface, QStringLiteral("GetRole")), timeout);
        QDBusPendingCall interfaces
            = connection->asyncCall(AtspiBus::message(ref, accessibleInterface, QStringLiteral("GetInterfaces")), timeout);
        const QVariant roleValue = AtspiBus::firstArgument(role);
        if (!roleValue.isValid())
            continue;
        if (isItemView(roleValue.toUInt()) && AtspiBus::firstArgument(interfaces).toStringList().contains(selectionInterface)) {
            for (const Ref& child : selectedChildren(*connection, ref, maxItems - int(items.size()), timeout)) {
                if (limits.deadline.hasExpired())
                    break;
                items.push_back(itemTexts(*connection, child, limits.textLimit, timeout));
            }
            continue;
        }
        QDBusPendingCall children
            = connection->asyncCall(AtspiBus::message(ref, accessibleInterface, QStringLiteral("GetChildren")), timeout);
        for (const Ref& child : AtspiBus::references(AtspiBus::firstArgument(children)))
            queue.push_back(child);
    }
    return items;
}

std::optional<QString> AtspiAccessibilityTree::documentURL(qint64 pid, double budget)
{
    const QDeadlineTimer deadline(qint64(AtspiBus::milliseconds(budget)));
    const auto remaining = [&] { return int(std::max<qint64>(1, deadline.remainingTime())); };
    const std::optional<Ref> window = activeWindowOf(pid, remaining());
    std::optional<QDBusConnection> connection = m_bus.connection();
    if (!window || !connection)
        return std::nullopt;
    // Breadth first down to the documents, a level at a time with every
    // element of the level asked at once; their own content is not walked.
    // The first document of the walk's order with an address wins.
    struct Asked {
        QDBusPendingCall role;
        QDBusPendingCall children;
    };
    std::vector<Ref> level{*window};
    for (int visited = 0; !level.empty() && visited < 2000 && !deadline.hasExpired();) {
        if (level.size() > size_t(2000 - visited))
            level.resize(size_t(2000 - visited));
        visited += int(level.size());
        std::vector<Asked> asked;
        asked.reserve(level.size());
        for (const Ref& ref : level)
            asked.push_back({connection->asyncCall(AtspiBus::message(ref, accessibleInterface, QStringLiteral("GetRole")),
                                                   remaining()),
                             connection->asyncCall(AtspiBus::message(ref, accessibleInterface, QStringLiteral("GetChildren")),
                                                   remaining())});
        std::vector<Ref> next;
        std::vector<QDBusPendingCall> urls;
        for (size_t i = 0; i < level.size(); ++i) {
            const QVariant roleValue = AtspiBus::firstArgument(asked[i].role);
            if (!roleValue.isValid())
                continue;
            if (isDocument(roleValue.toUInt())) {
                urls.push_back(connection->asyncCall(
                    AtspiBus::message(level[i], QStringLiteral("org.a11y.atspi.Document"),
                                      QStringLiteral("GetAttributeValue"), {QStringLiteral("DocURL")}),
                    remaining()));
                continue;
            }
            for (const Ref& child : AtspiBus::references(AtspiBus::firstArgument(asked[i].children)))
                next.push_back(child);
        }
        for (QDBusPendingCall& url : urls) {
            const QString text = AtspiBus::firstArgument(url).toString();
            if (!text.isEmpty())
                return text;
        }
        level = std::move(next);
    }
    return std::nullopt;
}

std::optional<QString> AtspiAccessibilityTree::webAddress(const QString& text, bool typed)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty() || (typed && trimmed.contains(u' ')))
        return std::nullopt;
    const QUrl url = typed ? QUrl::fromUserInput(trimmed) : QUrl(trimmed, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || (scheme != u"http" && scheme != u"https") || url.host().isEmpty())
        return std::nullopt;
    // A typed word ("notes") is a search, not a host.
    if (typed && !url.host().contains(u'.') && url.host() != u"localhost")
        return std::nullopt;
    return url.toString();
}

std::optional<QString> AtspiAccessibilityTree::pageAddress(qint64 pid, double budget, int limit)
{
    const QDeadlineTimer deadline(qint64(AtspiBus::milliseconds(budget)));
    const auto remaining = [&] { return int(std::max<qint64>(1, deadline.remainingTime())); };
    const std::optional<Ref> window = activeWindowOf(pid, remaining());
    std::optional<QDBusConnection> connection = m_bus.connection();
    if (!window || !connection)
        return std::nullopt;
    const auto ask = [&](const Ref& ref, const QString& interface, const QString& method, const QVariantList& arguments = {}) {
        return connection->asyncCall(AtspiBus::message(ref, interface, method, arguments), remaining());
    };
    // Breadth first a level at a time, every element of a level asked at
    // once; a level's documents in the walk's order, the first with a web
    // address winning. Chromium's address bar, found by its class, is kept
    // for a walk that finds no such document.
    std::optional<QString> addressBar;
    std::vector<Ref> level{*window};
    for (int visited = 0; !level.empty() && visited < limit && !deadline.hasExpired();) {
        if (level.size() > size_t(limit - visited))
            level.resize(size_t(limit - visited));
        visited += int(level.size());
        struct Asked {
            QDBusPendingCall role, states, children;
        };
        std::vector<Asked> asked;
        asked.reserve(level.size());
        for (const Ref& ref : level)
            asked.push_back({ask(ref, accessibleInterface, QStringLiteral("GetRole")),
                             ask(ref, accessibleInterface, QStringLiteral("GetState")),
                             ask(ref, accessibleInterface, QStringLiteral("GetChildren"))});
        struct Found {
            bool document = false;
            QDBusPendingCall attributes;
            std::optional<QDBusPendingCall> text;
        };
        std::vector<Found> found;
        std::vector<Ref> next;
        for (size_t i = 0; i < level.size(); ++i) {
            const QVariant role = AtspiBus::firstArgument(asked[i].role);
            const std::optional<quint64> states = AtspiBus::stateBits(AtspiBus::firstArgument(asked[i].states));
            // What is not showing (a background tab's page) is not walked;
            // the window itself is asked whatever its state.
            if (!role.isValid() || (visited > 1 && (!states || !AtspiBus::has(*states, ATSPI_STATE_SHOWING))))
                continue;
            if (isDocument(role.toUInt()))
                found.push_back({true, ask(level[i], QStringLiteral("org.a11y.atspi.Document"), QStringLiteral("GetAttributes")),
                                 std::nullopt});
            else if (!addressBar && role.toUInt() == ATSPI_ROLE_ENTRY)
                found.push_back({false, ask(level[i], accessibleInterface, QStringLiteral("GetAttributes")),
                                 ask(level[i], QStringLiteral("org.a11y.atspi.Text"), QStringLiteral("GetText"),
                                     {qint32(0), qint32(2048)})});
            for (const Ref& child : AtspiBus::references(AtspiBus::firstArgument(asked[i].children)))
                next.push_back(child);
        }
        for (Found& item : found) {
            const QHash<QString, QString> attributes = AtspiBus::stringMap(AtspiBus::firstArgument(item.attributes));
            if (item.document) {
                for (const QString& key : {QStringLiteral("DocURL"), QStringLiteral("URI")}) {
                    if (const auto address = webAddress(attributes.value(key), false))
                        return address;
                }
            } else if (!addressBar && attributes.value(QStringLiteral("class")) == u"OmniboxViewViews") {
                addressBar = webAddress(AtspiBus::firstArgument(*item.text).toString(), true);
            }
        }
        level = std::move(next);
    }
    return addressBar;
}

} // namespace vimsel::platform
