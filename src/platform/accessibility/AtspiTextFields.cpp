#include "platform/accessibility/AtspiTextFields.h"

#include <QByteArray>

#include <atspi/atspi.h>

#include <deque>

namespace vimsel::platform {

namespace {

// Owns one reference of a GObject.
template <typename T>
struct Ref {
    T* object = nullptr;
    explicit Ref(T* o = nullptr) : object(o) {}
    Ref(const Ref&) = delete;
    Ref& operator=(const Ref&) = delete;
    Ref(Ref&& other) noexcept : object(std::exchange(other.object, nullptr)) {}
    ~Ref()
    {
        if (object)
            g_object_unref(object);
    }
    explicit operator bool() const { return object; }
};

bool hasState(AtspiAccessible* element, AtspiStateType state)
{
    Ref<AtspiStateSet> states(atspi_accessible_get_state_set(element));
    return states && atspi_state_set_contains(states.object, state);
}

std::optional<QString> takeText(gchar* text, GError* error)
{
    if (error) {
        g_error_free(error);
        g_free(text);
        return std::nullopt;
    }
    QString out = QString::fromUtf8(text ? text : "");
    g_free(text);
    return out;
}

class AtspiTextField final : public TextField {
public:
    AtspiTextField(AtspiAccessible* element, AtspiText* text)
        : m_element(element)
        , m_text(text)
    {
    }

    std::optional<QString> text() override
    {
        GError* error = nullptr;
        const gint count = atspi_text_get_character_count(m_text.object, &error);
        if (error) {
            g_error_free(error);
            return std::nullopt;
        }
        gchar* all = atspi_text_get_text(m_text.object, 0, count, &error);
        return takeText(all, error);
    }

    std::optional<QString> selectedText() override
    {
        const std::optional<Range> range = selection();
        if (!range)
            return std::nullopt;
        if (range->length == 0)
            return QString();
        return textIn(*range);
    }

    std::optional<Range> selectedRange() override
    {
        if (const std::optional<Range> range = selection(); range && range->length > 0)
            return range;
        GError* error = nullptr;
        const gint caret = atspi_text_get_caret_offset(m_text.object, &error);
        if (error) {
            g_error_free(error);
            return std::nullopt;
        }
        return caret < 0 ? std::nullopt : std::optional<Range>(Range{caret, 0});
    }

    std::optional<QString> textIn(Range range) override
    {
        if (range.location < 0 || range.length < 0)
            return std::nullopt;
        GError* error = nullptr;
        gchar* part = atspi_text_get_text(m_text.object, gint(range.location), gint(range.location + range.length), &error);
        return takeText(part, error);
    }

private:
    // The first selection, or an empty one when nothing is selected.
    std::optional<Range> selection()
    {
        GError* error = nullptr;
        const gint count = atspi_text_get_n_selections(m_text.object, &error);
        if (error) {
            g_error_free(error);
            return std::nullopt;
        }
        if (count <= 0)
            return Range{0, 0};
        AtspiRange* range = atspi_text_get_selection(m_text.object, 0, &error);
        if (error || !range) {
            if (error)
                g_error_free(error);
            g_free(range);
            return std::nullopt;
        }
        const Range out{range->start_offset, std::max(0, range->end_offset - range->start_offset)};
        g_free(range);
        return out;
    }

    Ref<AtspiAccessible> m_element;
    Ref<AtspiText> m_text;
};

// The focused element inside the active window of any application.
AtspiAccessible* findFocused(AtspiAccessible* desktop)
{
    GError* error = nullptr;
    const gint apps = atspi_accessible_get_child_count(desktop, &error);
    if (error) {
        g_error_free(error);
        return nullptr;
    }
    int visited = 0;
    for (gint a = 0; a < apps; ++a) {
        Ref<AtspiAccessible> app(atspi_accessible_get_child_at_index(desktop, a, nullptr));
        if (!app)
            continue;
        const gint windows = atspi_accessible_get_child_count(app.object, nullptr);
        for (gint w = 0; w < windows; ++w) {
            Ref<AtspiAccessible> window(atspi_accessible_get_child_at_index(app.object, w, nullptr));
            if (!window || !hasState(window.object, ATSPI_STATE_ACTIVE))
                continue;
            std::deque<AtspiAccessible*> queue{static_cast<AtspiAccessible*>(g_object_ref(window.object))};
            AtspiAccessible* found = nullptr;
            while (!queue.empty()) {
                AtspiAccessible* element = queue.front();
                queue.pop_front();
                if (!found && hasState(element, ATSPI_STATE_FOCUSED)) {
                    found = element;
                    continue;
                }
                if (!found && ++visited < AtspiTextFields::searchLimit) {
                    const gint children = atspi_accessible_get_child_count(element, nullptr);
                    for (gint c = 0; c < children; ++c) {
                        if (AtspiAccessible* child = atspi_accessible_get_child_at_index(element, c, nullptr))
                            queue.push_back(child);
                    }
                }
                g_object_unref(element);
            }
            if (found)
                return found;
        }
    }
    return nullptr;
}

} // namespace

bool AtspiTextFields::ready()
{
    if (m_state == 0) {
        // Without a session bus the accessibility bus cannot be found.
        if (qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS")) {
            m_state = -1;
        } else {
            const int result = atspi_init();
            m_state = result == 0 || result == 1 ? 1 : -1;
            if (m_state == 1)
                atspi_set_timeout(timeoutMs, timeoutMs);
        }
    }
    return m_state == 1;
}

std::shared_ptr<TextField> AtspiTextFields::focusedField()
{
    if (!ready())
        return nullptr;
    Ref<AtspiAccessible> desktop(atspi_get_desktop(0));
    if (!desktop)
        return nullptr;
    AtspiAccessible* focused = findFocused(desktop.object);
    if (!focused)
        return nullptr;
    // Secrets stay unread.
    if (atspi_accessible_get_role(focused, nullptr) == ATSPI_ROLE_PASSWORD_TEXT) {
        g_object_unref(focused);
        return nullptr;
    }
    AtspiText* text = atspi_accessible_get_text_iface(focused);
    if (!text) {
        g_object_unref(focused);
        return nullptr;
    }
    return std::make_shared<AtspiTextField>(focused, text);
}

} // namespace vimsel::platform
