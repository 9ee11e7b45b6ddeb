#pragma once

#include "platform/calendar/IcalOccurrences.h"

#include <QByteArray>
#include <QDateTime>

#include <memory>
#include <vector>

namespace vimsel::test {

// A calendar's events parsed by libical, read over [from, to) with libical's
// built-in zones.
class IcalEvents {
public:
    explicit IcalEvents(const QByteArray& events)
        : m_calendar(i_cal_component_new_from_string(
              ("BEGIN:VCALENDAR\r\nVERSION:2.0\r\n" + events + "END:VCALENDAR\r\n").constData()))
    {
        for (ICalComponent* event = i_cal_component_get_first_component(m_calendar.get(), I_CAL_VEVENT_COMPONENT);
             event; event = i_cal_component_get_next_component(m_calendar.get(), I_CAL_VEVENT_COMPONENT)) {
            m_held.emplace_back(event);
            m_components.push_back(event);
        }
    }

    platform::IcalOccurrences::Found between(const QDateTime& from, const QDateTime& to,
                                             const platform::ExpansionLimits& limits = {}) const
    {
        const auto zones = [](const char* tzid) { return i_cal_timezone_get_builtin_timezone(tzid); };
        return platform::IcalOccurrences::between(m_components, from, to, zones, limits);
    }

private:
    struct Unref {
        void operator()(gpointer object) const { g_object_unref(object); }
    };

    std::unique_ptr<ICalComponent, Unref> m_calendar;
    std::vector<std::unique_ptr<ICalComponent, Unref>> m_held;
    std::vector<ICalComponent*> m_components;
};

} // namespace vimsel::test
