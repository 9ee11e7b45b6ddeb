/*
 * Finds the element that has the keyboard focus by searching the accessibility tree, and wraps it
 * as a TextField when it offers the text interface. focusedField() and warm() hand the blocking
 * work to m_worker; lookUp() makes one or two passes of look() under a single deadline. Each pass
 * goes from the applications to their active windows and then down level by level. The resulting
 * field keeps its own connection and reference and asks the application anew on each read, so a
 * read can fail later even though the field was found.
 */
#include "platform/accessibility/AtspiTextFields.h"

#include <QDBusArgument>
#include <QThread>

#include <atspi/atspi-constants.h>

namespace vimsel::platform {

namespace {

using Ref = AtspiBus::Ref;

const QString textInterface = QStringLiteral("org.a11y.atspi.Text");

// An expired deadline still gives 1 ms, never 0 or a negative number, and a long one is capped at
// timeoutMs so that one silent application cannot use up more than that per call.
int timeLeft(const QDeadlineTimer& deadline)
{
    return int(std::clamp<qint64>(deadline.remainingTime(), 1, AtspiTextFields::timeoutMs));
}

// Sends without waiting, which lets look() put a whole batch of questions on the bus before it
// reads the first answer.
QDBusPendingCall ask(QDBusConnection& bus, const Ref& ref, const QString& interface, const QString& method,
                     int timeout, const QVariantList& arguments = {})
{
    return bus.asyncCall(AtspiBus::message(ref, interface, method, arguments), timeout);
}

// A secret field answers nullopt to every text and range read without sending a question; only
// hasFocus() still asks the application.
class AtspiTextField final : public TextField {
public:
    AtspiTextField(QDBusConnection bus, Ref ref, bool secret)
        : m_bus(std::move(bus))
        , m_ref(std::move(ref))
        , m_secret(secret)
    {
    }

    bool isSecret() const override { return m_secret; }

    bool hasFocus() override
    {
        QDBusPendingCall states = call(AtspiBus::accessibleInterface, QStringLiteral("GetState"));
        const std::optional<quint64> bits = AtspiBus::stateBits(AtspiBus::firstArgument(states));
        return bits && AtspiBus::has(*bits, ATSPI_STATE_FOCUSED);
    }

    std::optional<QString> text() override { return textIn({0, -1}); }

    std::optional<QString> selectedText() override
    {
        const std::optional<Range> range = selection();
        if (!range)
            return std::nullopt;
        // Nothing selected is an empty string, while nullopt means the selection could not be
        // read.
        if (range->length == 0)
            return QString();
        return textIn(*range);
    }

    std::optional<Range> selectedRange() override
    {
        // selection() reports {0, 0} when nothing is selected, and that 0 is not the caret. An
        // empty range therefore falls through to the caret question: with the caret at 7 the
        // answer is {7, 0}.
        if (const std::optional<Range> range = selection(); range && range->length > 0)
            return range;
        if (m_secret)
            return std::nullopt;
        QDBusPendingCall caret = m_bus.asyncCall(AtspiBus::property(m_ref, textInterface, QStringLiteral("CaretOffset")),
                                                 AtspiTextFields::timeoutMs);
        const QVariant offset = AtspiBus::unwrap(AtspiBus::firstArgument(caret));
        if (!offset.isValid() || offset.toInt() < 0)
            return std::nullopt;
        return Range{offset.toInt(), 0};
    }

    // A length of -1 reads to the end.
    std::optional<QString> textIn(Range range) override
    {
        if (m_secret || range.location < 0 || range.length < -1)
            return std::nullopt;
        // GetText takes an end offset that is not included, so {3, 4} asks for 3 to 7. The qint32
        // casts matter because D-Bus arguments are marshalled by their C++ type.
        const qint32 end = range.length < 0 ? -1 : qint32(range.location + range.length);
        QDBusPendingCall part = call(textInterface, QStringLiteral("GetText"), {qint32(range.location), end});
        const QVariant words = AtspiBus::firstArgument(part);
        // A failed call gives an invalid value, which toString() would turn into an empty string
        // and so make look like an empty field.
        if (words.typeId() != QMetaType::QString)
            return std::nullopt;
        return words.toString();
    }

private:
    QDBusPendingCall call(const QString& interface, const QString& method, const QVariantList& arguments = {})
    {
        return ask(m_bus, m_ref, interface, method, AtspiTextFields::timeoutMs, arguments);
    }

    // The first selection, or an empty one when nothing is selected.
    std::optional<Range> selection()
    {
        if (m_secret)
            return std::nullopt;
        QDBusPendingCall count = call(textInterface, QStringLiteral("GetNSelections"));
        const QVariant selections = AtspiBus::firstArgument(count);
        if (!selections.isValid())
            return std::nullopt;
        if (selections.toInt() <= 0)
            return Range{0, 0};
        QDBusPendingCall first = call(textInterface, QStringLiteral("GetSelection"), {qint32(0)});
        // Both the start and the end are needed, so the reply is read here rather than through
        // firstArgument().
        first.waitForFinished();
        const QDBusMessage reply = first.reply();
        if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().size() < 2)
            return std::nullopt;
        const int start = reply.arguments().at(0).toInt();
        const int end = reply.arguments().at(1).toInt();
        // Offsets 3 and 8 become {3, 5}; an end before the start gives length 0.
        return Range{start, std::max(0, end - start)};
    }

    QDBusConnection m_bus;
    Ref m_ref;
    bool m_secret;
};

} // namespace

// What one pass found. A null field with sawFocus set means the focus is on something that is not
// readable text, which lookUp() takes as a final answer.
struct AtspiTextFields::Look {
    std::shared_ptr<TextField> field;
    // Some element had the focus, text field or not.
    bool sawFocus = false;
};

AtspiTextFields::AtspiTextFields(AtspiBus& bus)
    : m_bus(bus)
{
}

AtspiTextFields::AtspiTextFields(AtspiBus& bus, std::chrono::milliseconds budget, std::chrono::milliseconds secondLookAt)
    : m_bus(bus)
    , m_budget(budget)
    , m_secondLookAt(secondLookAt)
{
}

QCoro::Task<std::shared_ptr<TextField>> AtspiTextFields::focusedField()
{
    return m_worker.run<std::shared_ptr<TextField>>([this] { return lookUp(); });
}

// The result is dropped; what stays behind is the open connection and the process ids that m_bus
// has cached.
void AtspiTextFields::warm()
{
    m_worker.post([this] {
        const QDeadlineTimer deadline(m_budget);
        look(deadline);
    });
}

std::shared_ptr<TextField> AtspiTextFields::lookUp()
{
    // One deadline covers both passes and the sleep between them.
    const QDeadlineTimer deadline(m_budget);
    Look found = look(deadline);
    if (found.sawFocus || deadline.hasExpired())
        return found.field;
    // Counts the second pass from the start, not from the end of the first. With a budget of 500
    // and a second look at 200, a first pass of 80 leaves 420, so the wait is 420 - 300 = 120. A
    // pass that ran beyond 200 gives a negative wait and the next one starts at once.
    const qint64 wait = deadline.remainingTime() - (m_budget - m_secondLookAt).count();
    if (wait > 0)
        QThread::msleep(quint64(wait));
    return look(deadline).field;
}

AtspiTextFields::Look AtspiTextFields::look(const QDeadlineTimer& deadline)
{
    Look out;
    std::optional<QDBusConnection> bus = m_bus.connection();
    if (!bus)
        return out;
    // Every application's windows, asked at once.
    std::vector<QDBusPendingCall> windowLists;
    for (const auto& [app, pid] : m_bus.applications(timeLeft(deadline)))
        windowLists.push_back(ask(*bus, app, AtspiBus::accessibleInterface, QStringLiteral("GetChildren"),
                                  timeLeft(deadline)));
    std::vector<Ref> windows;
    for (QDBusPendingCall& list : windowLists) {
        for (const Ref& window : AtspiBus::references(AtspiBus::firstArgument(list)))
            windows.push_back(window);
    }
    std::vector<QDBusPendingCall> windowStates;
    // Pushed in the order of `windows`, since the loop below pairs the two lists by index.
    for (const Ref& window : windows)
        windowStates.push_back(ask(*bus, window, AtspiBus::accessibleInterface, QStringLiteral("GetState"),
                                   timeLeft(deadline)));
    std::vector<Ref> level;
    for (size_t i = 0; i < windows.size(); ++i) {
        const std::optional<quint64> bits = AtspiBus::stateBits(AtspiBus::firstArgument(windowStates[i]));
        if (bits && AtspiBus::has(*bits, ATSPI_STATE_ACTIVE))
            level.push_back(windows[i]);
    }

    // Breadth first, one level's questions at a time.
    int visited = 0;
    bool windowLevel = true;
    std::optional<Ref> focused;
    // A window that is itself the field (a lone line edit); one whose
    // element within has the focus goes before it.
    std::optional<Ref> focusedWindow;
    while (!level.empty() && !focused && visited < searchLimit && !deadline.hasExpired()) {
        // Trims the level to what the limit still allows: with 10 visits left, a level of 30 keeps
        // its first 10, and the loop then ends.
        if (qsizetype(level.size()) > searchLimit - visited)
            level.resize(size_t(searchLimit - visited));
        visited += int(level.size());
        std::vector<std::pair<QDBusPendingCall, QDBusPendingCall>> asked;
        asked.reserve(level.size());
        // State and children are asked for the whole level before any answer is read, so a level
        // costs about one round trip, not two per element.
        for (const Ref& ref : level)
            asked.emplace_back(ask(*bus, ref, AtspiBus::accessibleInterface, QStringLiteral("GetState"),
                                   timeLeft(deadline)),
                               ask(*bus, ref, AtspiBus::accessibleInterface, QStringLiteral("GetChildren"),
                                   timeLeft(deadline)));
        std::vector<Ref> next;
        for (size_t i = 0; i < level.size(); ++i) {
            auto& [states, children] = asked[i];
            const std::optional<quint64> bits = AtspiBus::stateBits(AtspiBus::firstArgument(states));
            if (bits && AtspiBus::has(*bits, ATSPI_STATE_FOCUSED)) {
                // A focused window is only remembered, and the search goes on below it. On deeper
                // levels the first focused element in level order wins and ends the search after
                // this level.
                if (windowLevel && !focusedWindow)
                    focusedWindow = level[i];
                else if (!windowLevel && !focused)
                    focused = level[i];
            }
            for (const Ref& child : AtspiBus::references(AtspiBus::firstArgument(children)))
                next.push_back(child);
        }
        level = std::move(next);
        windowLevel = false;
    }
    if (!focused)
        focused = focusedWindow;
    if (!focused)
        return out;
    // Set before the checks below, so a focused button, say, also spares lookUp() its second pass.
    out.sawFocus = true;
    QDBusPendingCall role = ask(*bus, *focused, AtspiBus::accessibleInterface, QStringLiteral("GetRole"),
                                timeLeft(deadline));
    QDBusPendingCall interfaces = ask(*bus, *focused, AtspiBus::accessibleInterface,
                                      QStringLiteral("GetInterfaces"), timeLeft(deadline));
    const QVariant roleValue = AtspiBus::firstArgument(role);
    const QStringList named = AtspiBus::firstArgument(interfaces).toStringList();
    // Without a role there is no telling whether this is a password field, so a failed role reply
    // yields no field at all.
    if (!roleValue.isValid() || !named.contains(textInterface))
        return out;
    out.field = std::make_shared<AtspiTextField>(*bus, *focused, roleValue.toUInt() == ATSPI_ROLE_PASSWORD_TEXT);
    return out;
}

} // namespace vimsel::platform
