#include "platform/keyboard/XkbKeyboardLayout.h"

#include "platform/KeyCodes.h"

#include <xcb/xcb.h>
#include <xkbcommon/xkbcommon-x11.h>
#include <xkbcommon/xkbcommon.h>

#include <QHash>

namespace vimsel::platform {

namespace {

template <typename T, void (*Free)(T*)>
struct Deleter {
    void operator()(T* p) const
    {
        if (p)
            Free(p);
    }
};
using Context = std::unique_ptr<xkb_context, Deleter<xkb_context, xkb_context_unref>>;
using Keymap = std::unique_ptr<xkb_keymap, Deleter<xkb_keymap, xkb_keymap_unref>>;
using State = std::unique_ptr<xkb_state, Deleter<xkb_state, xkb_state_unref>>;
using Connection = std::unique_ptr<xcb_connection_t, Deleter<xcb_connection_t, xcb_disconnect>>;

// A dead key types nothing by itself; it is shown as its accent.
std::optional<QString> deadKeyText(xkb_keysym_t keysym)
{
    static const QHash<xkb_keysym_t, QString> accents{
        {XKB_KEY_dead_grave, QStringLiteral("`")},     {XKB_KEY_dead_acute, QStringLiteral("´")},
        {XKB_KEY_dead_circumflex, QStringLiteral("^")}, {XKB_KEY_dead_tilde, QStringLiteral("~")},
        {XKB_KEY_dead_diaeresis, QStringLiteral("¨")}, {XKB_KEY_dead_cedilla, QStringLiteral("¸")},
        {XKB_KEY_dead_abovering, QStringLiteral("°")},
    };
    const auto it = accents.constFind(keysym);
    if (it == accents.constEnd())
        return std::nullopt;
    return *it;
}

} // namespace

struct XkbKeyboardLayout::Private {
    Context context;
    // Fixed layout.
    Keymap keymap;
    // X display.
    Connection connection;
    int32_t device = -1;
};

XkbKeyboardLayout::XkbKeyboardLayout(std::unique_ptr<Private> p)
    : d(std::move(p))
{
}

XkbKeyboardLayout::~XkbKeyboardLayout() = default;

std::unique_ptr<XkbKeyboardLayout> XkbKeyboardLayout::forDisplay(const QString& display)
{
    auto p = std::make_unique<Private>();
    p->context.reset(xkb_context_new(XKB_CONTEXT_NO_FLAGS));
    if (!p->context)
        return nullptr;
    const QByteArray name = display.toLocal8Bit();
    p->connection.reset(xcb_connect(display.isEmpty() ? nullptr : name.constData(), nullptr));
    if (!p->connection || xcb_connection_has_error(p->connection.get()))
        return nullptr;
    if (!xkb_x11_setup_xkb_extension(p->connection.get(), XKB_X11_MIN_MAJOR_XKB_VERSION,
                                     XKB_X11_MIN_MINOR_XKB_VERSION,
                                     XKB_X11_SETUP_XKB_EXTENSION_NO_FLAGS, nullptr, nullptr,
                                     nullptr, nullptr))
        return nullptr;
    p->device = xkb_x11_get_core_keyboard_device_id(p->connection.get());
    if (p->device < 0)
        return nullptr;
    return std::unique_ptr<XkbKeyboardLayout>(new XkbKeyboardLayout(std::move(p)));
}

std::unique_ptr<XkbKeyboardLayout> XkbKeyboardLayout::fromNames(const QString& layout,
                                                                const QString& variant)
{
    auto p = std::make_unique<Private>();
    p->context.reset(xkb_context_new(XKB_CONTEXT_NO_FLAGS));
    if (!p->context)
        return nullptr;
    const QByteArray layoutName = layout.toUtf8();
    const QByteArray variantName = variant.toUtf8();
    const xkb_rule_names names{nullptr, nullptr, layoutName.constData(), variantName.constData(),
                               nullptr};
    p->keymap.reset(xkb_keymap_new_from_names(p->context.get(), &names, XKB_KEYMAP_COMPILE_NO_FLAGS));
    if (!p->keymap)
        return nullptr;
    return std::unique_ptr<XkbKeyboardLayout>(new XkbKeyboardLayout(std::move(p)));
}

std::optional<QString> XkbKeyboardLayout::keyText(quint16 code)
{
    const std::optional<quint32> keycode = KeyCodes::xkbKeycode(code);
    if (!keycode)
        return std::nullopt;

    std::lock_guard lock(m_mutex);
    Keymap current;
    xkb_layout_index_t group = 0;
    xkb_keymap* keymap = d->keymap.get();
    if (!keymap) {
        current.reset(xkb_x11_keymap_new_from_device(d->context.get(), d->connection.get(),
                                                     d->device, XKB_KEYMAP_COMPILE_NO_FLAGS));
        if (!current)
            return std::nullopt;
        keymap = current.get();
        const State live(xkb_x11_state_new_from_device(keymap, d->connection.get(), d->device));
        if (live)
            group = xkb_state_serialize_layout(live.get(), XKB_STATE_LAYOUT_EFFECTIVE);
    }

    // The key alone: the active group, no modifier held or locked.
    const State state(xkb_state_new(keymap));
    if (!state)
        return std::nullopt;
    xkb_state_update_mask(state.get(), 0, 0, 0, 0, 0, group);

    char utf8[64];
    const int size = xkb_state_key_get_utf8(state.get(), *keycode, utf8, sizeof utf8);
    if (size > 0) {
        const QString text = QString::fromUtf8(utf8, qMin(size, int(sizeof utf8) - 1));
        for (const QChar c : text) {
            if (c.isPrint())
                return text;
        }
        return std::nullopt;
    }
    return deadKeyText(xkb_state_key_get_one_sym(state.get(), *keycode));
}

} // namespace vimsel::platform
