// Each GIO and GObject function the app calls, defined as a call into
// libgio or libgobject, which load on the first call of any of them. Where
// they cannot be loaded, each answers as on a failure: a null pointer,
// FALSE, 0 (no type, no handler) or nothing, and an error for a caller that
// asks for one.

#include <gio/gdesktopappinfo.h>
#include <gio/gio.h>

#include "platform/gio/UnloadedCall.h"
#include "platform/libraries/LoadedFunction.h"

// A macro of the header that casts the result to the argument's type.
#undef g_object_ref

namespace {

const vimsel::platform::LoadedLibraries& libraries()
{
    static const auto& loaded = *new vimsel::platform::LoadedLibraries{
        {"gobject-2.0", VIMSEL_GOBJECT_2_0_MAJOR},
        {"gio-2.0", VIMSEL_GIO_2_0_MAJOR},
    };
    return loaded;
}

// What each function answers in its error where the libraries did not load.
constexpr char unloaded[] = "the GIO library could not be loaded";

} // namespace

// `error` is the function's GError** parameter, or nullptr when it has none.
#define VIMSEL_GIO(result, name, parameters, arguments, error)                                                         \
    VIMSEL_LOADED_FUNCTION(libraries, vimsel::platform::unloadedCall<result>(error, unloaded), result, name,           \
                           parameters, arguments)

// GIO's error domain is GLib's quark of its name, as GIO makes it: the same
// whether or not GIO loads.
extern "C" GQuark g_io_error_quark(void)
{
    return g_quark_from_static_string("g-io-error-quark");
}

// libgobject
VIMSEL_GIO(gpointer, g_object_ref, (gpointer a0), (a0), nullptr)
VIMSEL_GIO(void, g_object_unref, (gpointer a0), (a0), nullptr)
VIMSEL_GIO(gulong, g_signal_connect_data,
           (gpointer a0, const gchar* a1, GCallback a2, gpointer a3, GClosureNotify a4, GConnectFlags a5),
           (a0, a1, a2, a3, a4, a5), nullptr)
VIMSEL_GIO(GTypeInstance*, g_type_check_instance_cast, (GTypeInstance * a0, GType a1), (a0, a1), nullptr)
VIMSEL_GIO(gboolean, g_type_check_instance_is_a, (GTypeInstance * a0, GType a1), (a0, a1), nullptr)
VIMSEL_GIO(void, g_type_ensure, (GType a0), (a0), nullptr)

// libgio
VIMSEL_GIO(GAppInfo*, g_app_info_get_default_for_type, (const char* a0, gboolean a1), (a0, a1), nullptr)
VIMSEL_GIO(GAppInfo*, g_app_info_get_default_for_uri_scheme, (const char* a0), (a0), nullptr)
VIMSEL_GIO(GType, g_app_info_get_type, (void), (), nullptr)
VIMSEL_GIO(GType, g_dbus_connection_get_type, (void), (), nullptr)
VIMSEL_GIO(GType, g_desktop_app_info_get_type, (void), (), nullptr)
VIMSEL_GIO(gboolean, g_desktop_app_info_launch_uris_as_manager,
           (GDesktopAppInfo * a0, GList* a1, GAppLaunchContext* a2, GSpawnFlags a3, GSpawnChildSetupFunc a4,
            gpointer a5, GDesktopAppLaunchCallback a6, gpointer a7, GError** a8),
           (a0, a1, a2, a3, a4, a5, a6, a7, a8), a8)
VIMSEL_GIO(GDesktopAppInfo*, g_desktop_app_info_new, (const char* a0), (a0), nullptr)
VIMSEL_GIO(GDesktopAppInfo*, g_desktop_app_info_new_from_filename, (const char* a0), (a0), nullptr)
VIMSEL_GIO(GVariant*, g_settings_get_value, (GSettings * a0, const gchar* a1), (a0, a1), nullptr)
VIMSEL_GIO(GSettings*, g_settings_new_full, (GSettingsSchema * a0, GSettingsBackend* a1, const gchar* a2),
           (a0, a1, a2), nullptr)
VIMSEL_GIO(gboolean, g_settings_schema_has_key, (GSettingsSchema * a0, const gchar* a1), (a0, a1), nullptr)
VIMSEL_GIO(gchar**, g_settings_schema_list_keys, (GSettingsSchema * a0), (a0), nullptr)
VIMSEL_GIO(GSettingsSchemaSource*, g_settings_schema_source_get_default, (void), (), nullptr)
VIMSEL_GIO(GSettingsSchema*, g_settings_schema_source_lookup, (GSettingsSchemaSource * a0, const gchar* a1, gboolean a2),
           (a0, a1, a2), nullptr)
VIMSEL_GIO(void, g_settings_schema_unref, (GSettingsSchema * a0), (a0), nullptr)
