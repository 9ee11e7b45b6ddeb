// Each calendar library function the app calls, defined here as a call
// through the address looked up in the libraries, which are loaded on the
// first call of any of them. Where they cannot be loaded, every function
// answers as the library does when it fails: a null pointer, FALSE or 0,
// and an error for a caller that asks for one.

#include <libecal/libecal.h>

#include "platform/gio/UnloadedCall.h"
#include "platform/libraries/LoadedFunction.h"

namespace {

const vimsel::platform::LoadedLibraries& calendar()
{
    static const auto& libraries = *new vimsel::platform::LoadedLibraries{
        {"ical-glib", VIMSEL_ICAL_GLIB_MAJOR},
        {"edataserver-1.2", VIMSEL_EDATASERVER_1_2_MAJOR},
        {"ecal-2.0", VIMSEL_ECAL_2_0_MAJOR},
    };
    return libraries;
}

// What each function answers in its error where the libraries did not load.
constexpr char unloaded[] = "the calendar libraries could not be loaded";

} // namespace

// `error` is the function's GError** parameter, or nullptr when it has none.
#define VIMSEL_CALENDAR(result, name, parameters, arguments, error)                                                    \
    VIMSEL_LOADED_FUNCTION(calendar, vimsel::platform::unloadedCall<result>(error, unloaded), result, name,            \
                           parameters, arguments)

// libedataserver
VIMSEL_CALENDAR(gboolean, e_client_get_backend_property_sync, (EClient *a0, const gchar *a1, gchar **a2, GCancellable *a3, GError **a4), (a0, a1, a2, a3, a4), a4)
VIMSEL_CALENDAR(GType, e_client_get_type, (void), (), nullptr)
VIMSEL_CALENDAR(gboolean, e_client_is_readonly, (EClient *a0), (a0), nullptr)
VIMSEL_CALENDAR(GType, e_source_calendar_get_type, (void), (), nullptr)
VIMSEL_CALENDAR(const gchar *, e_source_get_display_name, (ESource *a0), (a0), nullptr)
VIMSEL_CALENDAR(gboolean, e_source_get_enabled, (ESource *a0), (a0), nullptr)
VIMSEL_CALENDAR(gpointer, e_source_get_extension, (ESource *a0, const gchar *a1), (a0, a1), nullptr)
VIMSEL_CALENDAR(GType, e_source_get_type, (void), (), nullptr)
VIMSEL_CALENDAR(const gchar *, e_source_get_uid, (ESource *a0), (a0), nullptr)
VIMSEL_CALENDAR(GType, e_source_registry_get_type, (void), (), nullptr)
VIMSEL_CALENDAR(GList *, e_source_registry_list_enabled, (ESourceRegistry *a0, const gchar *a1), (a0, a1), nullptr)
VIMSEL_CALENDAR(GList *, e_source_registry_list_sources, (ESourceRegistry *a0, const gchar *a1), (a0, a1), nullptr)
VIMSEL_CALENDAR(ESourceRegistry *, e_source_registry_new_sync, (GCancellable *a0, GError **a1), (a0, a1), a1)
VIMSEL_CALENDAR(ESource *, e_source_registry_ref_default_calendar, (ESourceRegistry *a0), (a0), nullptr)
VIMSEL_CALENDAR(const gchar *, e_source_selectable_get_color, (ESourceSelectable *a0), (a0), nullptr)
VIMSEL_CALENDAR(void, e_util_free_nullable_object_slist, (GSList *a0), (a0), nullptr)

// libecal
VIMSEL_CALENDAR(EClient *, e_cal_client_connect_sync, (ESource *a0, ECalClientSourceType a1, guint32 a2, GCancellable *a3, GError **a4), (a0, a1, a2, a3, a4), a4)
VIMSEL_CALENDAR(gboolean, e_cal_client_create_object_sync, (ECalClient *a0, ICalComponent *a1, ECalOperationFlags a2, gchar **a3, GCancellable *a4, GError **a5), (a0, a1, a2, a3, a4, a5), a5)
VIMSEL_CALENDAR(gboolean, e_cal_client_get_object_list_as_comps_sync, (ECalClient *a0, const gchar *a1, GSList **a2, GCancellable *a3, GError **a4), (a0, a1, a2, a3, a4), a4)
VIMSEL_CALENDAR(gboolean, e_cal_client_get_object_list_sync, (ECalClient *a0, const gchar *a1, GSList **a2, GCancellable *a3, GError **a4), (a0, a1, a2, a3, a4), a4)
VIMSEL_CALENDAR(GType, e_cal_client_get_type, (void), (), nullptr)
VIMSEL_CALENDAR(gboolean, e_cal_client_get_view_sync, (ECalClient *a0, const gchar *a1, ECalClientView **a2, GCancellable *a3, GError **a4), (a0, a1, a2, a3, a4), a4)
VIMSEL_CALENDAR(ICalTimezone *, e_cal_client_tzlookup_cb, (const gchar *a0, gpointer a1, GCancellable *a2, GError **a3), (a0, a1, a2, a3), a3)
VIMSEL_CALENDAR(ECalComponentText *, e_cal_component_get_summary, (ECalComponent *a0), (a0), nullptr)
VIMSEL_CALENDAR(GType, e_cal_component_get_type, (void), (), nullptr)
VIMSEL_CALENDAR(void, e_cal_component_text_free, (gpointer a0), (a0), nullptr)
VIMSEL_CALENDAR(const gchar *, e_cal_component_text_get_value, (const ECalComponentText *a0), (a0), nullptr)
VIMSEL_CALENDAR(GType, e_cal_client_view_get_type, (void), (), nullptr)
VIMSEL_CALENDAR(void, e_cal_client_view_set_flags, (ECalClientView *a0, ECalClientViewFlags a1, GError **a2), (a0, a1, a2), a2)
VIMSEL_CALENDAR(void, e_cal_client_view_start, (ECalClientView *a0, GError **a1), (a0, a1), a1)

// libical-glib
VIMSEL_CALENDAR(gint, i_cal_component_count_properties, (ICalComponent *a0, ICalPropertyKind a1), (a0, a1), nullptr)
VIMSEL_CALENDAR(const gchar *, i_cal_component_get_description, (ICalComponent *a0), (a0), nullptr)
VIMSEL_CALENDAR(ICalProperty *, i_cal_component_get_first_property, (ICalComponent *a0, ICalPropertyKind a1), (a0, a1), nullptr)
VIMSEL_CALENDAR(const gchar *, i_cal_component_get_location, (ICalComponent *a0), (a0), nullptr)
VIMSEL_CALENDAR(ICalProperty *, i_cal_component_get_next_property, (ICalComponent *a0, ICalPropertyKind a1), (a0, a1), nullptr)
VIMSEL_CALENDAR(ICalPropertyStatus, i_cal_component_get_status, (ICalComponent *a0), (a0), nullptr)
VIMSEL_CALENDAR(const gchar *, i_cal_component_get_summary, (ICalComponent *a0), (a0), nullptr)
VIMSEL_CALENDAR(GType, i_cal_component_get_type, (void), (), nullptr)
VIMSEL_CALENDAR(const gchar *, i_cal_component_get_uid, (ICalComponent *a0), (a0), nullptr)
VIMSEL_CALENDAR(ICalComponent *, i_cal_component_new_vevent, (void), (), nullptr)
VIMSEL_CALENDAR(void, i_cal_component_set_dtend, (ICalComponent *a0, ICalTime *a1), (a0, a1), nullptr)
VIMSEL_CALENDAR(void, i_cal_component_set_dtstart, (ICalComponent *a0, ICalTime *a1), (a0, a1), nullptr)
VIMSEL_CALENDAR(void, i_cal_component_set_location, (ICalComponent *a0, const gchar *a1), (a0, a1), nullptr)
VIMSEL_CALENDAR(void, i_cal_component_set_summary, (ICalComponent *a0, const gchar *a1), (a0, a1), nullptr)
VIMSEL_CALENDAR(ICalPeriod *, i_cal_datetimeperiod_get_period, (ICalDatetimeperiod *a0), (a0), nullptr)
VIMSEL_CALENDAR(ICalTime *, i_cal_datetimeperiod_get_time, (ICalDatetimeperiod *a0), (a0), nullptr)
VIMSEL_CALENDAR(GType, i_cal_datetimeperiod_get_type, (void), (), nullptr)
VIMSEL_CALENDAR(gint, i_cal_duration_as_int, (ICalDuration *a0), (a0), nullptr)
VIMSEL_CALENDAR(GType, i_cal_duration_get_type, (void), (), nullptr)
VIMSEL_CALENDAR(const gchar *, i_cal_parameter_get_cn, (const ICalParameter *a0), (a0), nullptr)
VIMSEL_CALENDAR(ICalParameterPartstat, i_cal_parameter_get_partstat, (const ICalParameter *a0), (a0), nullptr)
VIMSEL_CALENDAR(GType, i_cal_parameter_get_type, (void), (), nullptr)
VIMSEL_CALENDAR(ICalTime *, i_cal_period_get_start, (ICalPeriod *a0), (a0), nullptr)
VIMSEL_CALENDAR(GType, i_cal_period_get_type, (void), (), nullptr)
VIMSEL_CALENDAR(const gchar *, i_cal_property_get_attendee, (ICalProperty *a0), (a0), nullptr)
VIMSEL_CALENDAR(ICalTime *, i_cal_property_get_dtend, (ICalProperty *a0), (a0), nullptr)
VIMSEL_CALENDAR(ICalTime *, i_cal_property_get_dtstart, (ICalProperty *a0), (a0), nullptr)
VIMSEL_CALENDAR(ICalDuration *, i_cal_property_get_duration, (ICalProperty *a0), (a0), nullptr)
VIMSEL_CALENDAR(ICalTime *, i_cal_property_get_exdate, (ICalProperty *a0), (a0), nullptr)
VIMSEL_CALENDAR(ICalParameter *, i_cal_property_get_first_parameter, (ICalProperty *a0, ICalParameterKind a1), (a0, a1), nullptr)
VIMSEL_CALENDAR(gchar *, i_cal_property_get_parameter_as_string, (ICalProperty *a0, const gchar *a1), (a0, a1), nullptr)
VIMSEL_CALENDAR(ICalDatetimeperiod *, i_cal_property_get_rdate, (ICalProperty *a0), (a0), nullptr)
VIMSEL_CALENDAR(ICalTime *, i_cal_property_get_recurrenceid, (ICalProperty *a0), (a0), nullptr)
VIMSEL_CALENDAR(ICalRecurrence *, i_cal_property_get_rrule, (ICalProperty *a0), (a0), nullptr)
VIMSEL_CALENDAR(GType, i_cal_property_get_type, (void), (), nullptr)
VIMSEL_CALENDAR(const gchar *, i_cal_property_get_url, (ICalProperty *a0), (a0), nullptr)
VIMSEL_CALENDAR(gchar *, i_cal_property_get_value_as_string, (const ICalProperty *a0), (a0), nullptr)
VIMSEL_CALENDAR(const gchar *, i_cal_property_get_xlicerror, (ICalProperty *a0), (a0), nullptr)
VIMSEL_CALENDAR(GType, i_cal_recur_iterator_get_type, (void), (), nullptr)
VIMSEL_CALENDAR(ICalRecurrenceWeekday, i_cal_recurrence_day_day_of_week, (gshort a0), (a0), nullptr)
VIMSEL_CALENDAR(gint, i_cal_recurrence_day_position, (gshort a0), (a0), nullptr)
VIMSEL_CALENDAR(GArray *, i_cal_recurrence_get_by_day_array, (ICalRecurrence *a0), (a0), nullptr)
VIMSEL_CALENDAR(GArray *, i_cal_recurrence_get_by_hour_array, (ICalRecurrence *a0), (a0), nullptr)
VIMSEL_CALENDAR(GArray *, i_cal_recurrence_get_by_minute_array, (ICalRecurrence *a0), (a0), nullptr)
VIMSEL_CALENDAR(GArray *, i_cal_recurrence_get_by_month_array, (ICalRecurrence *a0), (a0), nullptr)
VIMSEL_CALENDAR(GArray *, i_cal_recurrence_get_by_month_day_array, (ICalRecurrence *a0), (a0), nullptr)
VIMSEL_CALENDAR(GArray *, i_cal_recurrence_get_by_second_array, (ICalRecurrence *a0), (a0), nullptr)
VIMSEL_CALENDAR(GArray *, i_cal_recurrence_get_by_set_pos_array, (ICalRecurrence *a0), (a0), nullptr)
VIMSEL_CALENDAR(GArray *, i_cal_recurrence_get_by_week_no_array, (ICalRecurrence *a0), (a0), nullptr)
VIMSEL_CALENDAR(GArray *, i_cal_recurrence_get_by_year_day_array, (ICalRecurrence *a0), (a0), nullptr)
VIMSEL_CALENDAR(ICalRecurrenceFrequency, i_cal_recurrence_get_freq, (ICalRecurrence *a0), (a0), nullptr)
VIMSEL_CALENDAR(gshort, i_cal_recurrence_get_interval, (ICalRecurrence *a0), (a0), nullptr)
VIMSEL_CALENDAR(GType, i_cal_recurrence_get_type, (void), (), nullptr)
VIMSEL_CALENDAR(ICalTime *, i_cal_recurrence_get_until, (ICalRecurrence *a0), (a0), nullptr)
VIMSEL_CALENDAR(ICalRecurrenceWeekday, i_cal_recurrence_get_week_start, (ICalRecurrence *a0), (a0), nullptr)
VIMSEL_CALENDAR(ICalRecurrence *, i_cal_recurrence_new_from_string, (const gchar *a0), (a0), nullptr)
VIMSEL_CALENDAR(void, i_cal_time_convert_to_zone_inplace, (ICalTime *a0, ICalTimezone *a1), (a0, a1), nullptr)
VIMSEL_CALENDAR(gint, i_cal_time_get_day, (const ICalTime *a0), (a0), nullptr)
VIMSEL_CALENDAR(gint, i_cal_time_get_hour, (const ICalTime *a0), (a0), nullptr)
VIMSEL_CALENDAR(gint, i_cal_time_get_minute, (const ICalTime *a0), (a0), nullptr)
VIMSEL_CALENDAR(gint, i_cal_time_get_month, (const ICalTime *a0), (a0), nullptr)
VIMSEL_CALENDAR(gint, i_cal_time_get_second, (const ICalTime *a0), (a0), nullptr)
VIMSEL_CALENDAR(ICalTimezone *, i_cal_time_get_timezone, (const ICalTime *a0), (a0), nullptr)
VIMSEL_CALENDAR(GType, i_cal_time_get_type, (void), (), nullptr)
VIMSEL_CALENDAR(gint, i_cal_time_get_year, (const ICalTime *a0), (a0), nullptr)
VIMSEL_CALENDAR(gboolean, i_cal_time_is_date, (const ICalTime *a0), (a0), nullptr)
VIMSEL_CALENDAR(gboolean, i_cal_time_is_null_time, (const ICalTime *a0), (a0), nullptr)
VIMSEL_CALENDAR(gboolean, i_cal_time_is_utc, (const ICalTime *a0), (a0), nullptr)
VIMSEL_CALENDAR(gboolean, i_cal_time_is_valid_time, (const ICalTime *a0), (a0), nullptr)
VIMSEL_CALENDAR(ICalTime *, i_cal_time_new_from_timet_with_zone, (const time_t a0, gint a1, ICalTimezone *a2), (a0, a1, a2), nullptr)
VIMSEL_CALENDAR(void, i_cal_time_set_timezone, (ICalTime *a0, const ICalTimezone *a1), (a0, a1), nullptr)
VIMSEL_CALENDAR(GType, i_cal_timezone_get_type, (void), (), nullptr)
VIMSEL_CALENDAR(const gchar *, i_cal_timezone_get_tzid, (const ICalTimezone *a0), (a0), nullptr)
VIMSEL_CALENDAR(ICalTimezone *, i_cal_timezone_get_utc_timezone, (void), (), nullptr)
