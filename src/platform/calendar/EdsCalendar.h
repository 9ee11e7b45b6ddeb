#pragma once

#include "platform/Calendar.h"
#include "platform/calendar/ExpansionLimits.h"

#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

namespace vimsel::platform {

// The desktop's calendars through Evolution Data Server. Every enabled
// calendar is connected once, on a thread of its own from the first read,
// and kept. A read asks each calendar on a thread of its own for its
// events (again only when the calendar's revision changed) and expands
// them itself, bounded by the window, a cap and a budget of time (an
// event over it is left out, and `log` hears of it once); the calendar
// library ignores cancellation, so a calendar that has not answered
// within the read limit is left out (`log` hears of it once) and its
// thread is abandoned, and while that thread still waits the calendar is
// left out of later reads too. A calendar that does not answer its
// connection within 5 s is named to `log` once and by unavailable(), and
// asked again, off the caller's thread, by a read a minute or more later.
// Events are added to the registry's default calendar on a thread of its
// own. Change notices come from a live view of every connected calendar,
// made as it connects and kept on a thread of its own that sleeps in its
// main loop; a view the service refuses is named to `log` and asked for
// again by the next read.
class EdsCalendar final : public Calendar {
public:
    struct Source;
    struct Sources;
    struct Watch;

    explicit EdsCalendar(std::function<void(QString)> log = {}, ExpansionLimits limits = {});
    ~EdsCalendar() override;

    void addToDefault(NewEvent event, std::function<void(Result)> done) override;
    bool canRead() override;
    QCoro::Task<QList<Event>> events(QDateTime from, QDateTime to) override;
    QStringList unavailable() override;
    void watchChanges(QObject* context, std::function<void()> changed) override;

    // The titles of the default calendar's events that start between `from`
    // and `to`; blocks.
    static QStringList titlesBetween(const QDateTime& from, const QDateTime& to);

private:
    static void connectEnabled(const std::shared_ptr<Sources>& sources);
    void connectLater();
    std::vector<std::shared_ptr<Source>> connected();

    std::shared_ptr<Sources> m_sources;
    // Made by the first watchChanges().
    std::shared_ptr<Watch> m_watch;
    std::function<void(QString)> m_log;
    ExpansionLimits m_limits;
};

} // namespace vimsel::platform
