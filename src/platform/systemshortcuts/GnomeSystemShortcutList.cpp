#include "platform/systemshortcuts/GnomeSystemShortcutList.h"

#include "platform/systemshortcuts/ShortcutEntry.h"

#include <gio/gio.h>

#include <memory>

namespace vimsel::platform {

namespace {

constexpr const char* customSchema = "org.gnome.settings-daemon.plugins.media-keys.custom-keybinding";
constexpr const char* mediaKeysSchema = "org.gnome.settings-daemon.plugins.media-keys";

template <typename T, void (*Free)(T*)>
struct Deleter {
    void operator()(T* object) const
    {
        if (object)
            Free(object);
    }
};
using SchemaPtr = std::unique_ptr<GSettingsSchema, Deleter<GSettingsSchema, g_settings_schema_unref>>;
using VariantPtr = std::unique_ptr<GVariant, Deleter<GVariant, g_variant_unref>>;
using StrvPtr = std::unique_ptr<gchar*, Deleter<gchar*, g_strfreev>>;

void unrefObject(GSettings* settings)
{
    g_object_unref(settings);
}
using SettingsPtr = std::unique_ptr<GSettings, Deleter<GSettings, unrefObject>>;

SchemaPtr installedSchema(const char* id)
{
    GSettingsSchemaSource* source = g_settings_schema_source_get_default();
    if (!source)
        return nullptr;
    return SchemaPtr(g_settings_schema_source_lookup(source, id, TRUE));
}

void addAccelerator(QList<QVariantMap>& out, const char* text)
{
    if (std::optional<QVariantMap> entry = GnomeSystemShortcutList::acceleratorEntry(QString::fromUtf8(text)))
        out.append(*entry);
}

// Every accelerator of one key: a list of them, or one of them in the
// older media-key schemas; other values are not bindings.
void addValue(QList<QVariantMap>& out, GVariant* value)
{
    if (g_variant_is_of_type(value, G_VARIANT_TYPE_STRING_ARRAY)) {
        gsize count = 0;
        const gchar** list = g_variant_get_strv(value, &count);
        for (gsize i = 0; i < count; ++i)
            addAccelerator(out, list[i]);
        g_free(list);
    } else if (g_variant_is_of_type(value, G_VARIANT_TYPE_STRING)) {
        addAccelerator(out, g_variant_get_string(value, nullptr));
    }
}

void addSchema(QList<QVariantMap>& out, const char* id)
{
    SchemaPtr schema = installedSchema(id);
    if (!schema)
        return;
    SettingsPtr settings(g_settings_new_full(schema.get(), nullptr, nullptr));
    StrvPtr keys(g_settings_schema_list_keys(schema.get()));
    for (gchar** key = keys.get(); key && *key; ++key) {
        // Custom binding paths are read below, not as accelerators.
        if (qstrcmp(*key, "custom-keybindings") == 0)
            continue;
        VariantPtr value(g_settings_get_value(settings.get(), *key));
        addValue(out, value.get());
    }
}

void addCustomBindings(QList<QVariantMap>& out)
{
    SchemaPtr media = installedSchema(mediaKeysSchema);
    SchemaPtr custom = installedSchema(customSchema);
    if (!media || !custom || !g_settings_schema_has_key(media.get(), "custom-keybindings"))
        return;
    SettingsPtr settings(g_settings_new_full(media.get(), nullptr, nullptr));
    VariantPtr paths(g_settings_get_value(settings.get(), "custom-keybindings"));
    if (!g_variant_is_of_type(paths.get(), G_VARIANT_TYPE_STRING_ARRAY))
        return;
    gsize count = 0;
    const gchar** list = g_variant_get_strv(paths.get(), &count);
    for (gsize i = 0; i < count; ++i) {
        // A relocatable schema needs a path of "/"-separated parts ending in "/".
        const QByteArray path(list[i]);
        if (!path.startsWith('/') || !path.endsWith('/') || path.contains("//"))
            continue;
        SettingsPtr binding(g_settings_new_full(custom.get(), nullptr, path.constData()));
        VariantPtr value(g_settings_get_value(binding.get(), "binding"));
        addValue(out, value.get());
    }
    g_free(list);
}

quint64 bitOfModifier(const QString& name)
{
    const QString lower = name.toLower();
    if (lower == QLatin1String("primary") || lower == QLatin1String("control") || lower == QLatin1String("ctrl")
        || lower == QLatin1String("ctl"))
        return modifierBit::control;
    if (lower == QLatin1String("shift") || lower == QLatin1String("shft"))
        return modifierBit::shift;
    if (lower == QLatin1String("alt") || lower == QLatin1String("mod1"))
        return modifierBit::option;
    if (lower == QLatin1String("super") || lower == QLatin1String("mod4") || lower == QLatin1String("meta")
        || lower == QLatin1String("hyper"))
        return modifierBit::command;
    return 0;
}

} // namespace

std::optional<QVariantMap> GnomeSystemShortcutList::acceleratorEntry(const QString& accelerator)
{
    QString rest = accelerator.trimmed();
    quint64 modifiers = 0;
    while (rest.startsWith(QLatin1Char('<'))) {
        const qsizetype close = rest.indexOf(QLatin1Char('>'));
        if (close < 0)
            return std::nullopt;
        const quint64 bit = bitOfModifier(rest.mid(1, close - 1));
        if (!bit)
            return std::nullopt;
        modifiers |= bit;
        rest = rest.mid(close + 1);
    }
    if (rest.isEmpty() || rest == QLatin1String("disabled"))
        return std::nullopt;
    return shortcutEntry(rest, modifiers);
}

QList<QVariantMap> GnomeSystemShortcutList::entries()
{
    QList<QVariantMap> out;
    for (const char* id : {"org.gnome.desktop.wm.keybindings", "org.gnome.shell.keybindings",
                           "org.gnome.mutter.keybindings", "org.gnome.mutter.wayland.keybindings", mediaKeysSchema})
        addSchema(out, id);
    addCustomBindings(out);
    return out;
}

QString GnomeSystemShortcutList::place() const
{
    return QStringLiteral("Settings › Keyboard › Keyboard Shortcuts");
}

} // namespace vimsel::platform
